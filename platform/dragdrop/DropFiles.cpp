/*
 * Decodes a dropped-file block into a list of names and matches file names against a picture
 * filter by extension. ParseDropBlock checks the header and the name offset first, then walks the
 * names within Size, as two-byte or one-byte characters according to the header. The filter check
 * builds on FileExtension, and no state is kept between calls.
 */
#include "platform/dragdrop/DropFiles.h"

#include <cstring>

#include "platform/rtl/ByteCursor.h"

namespace dropfiles {

using pixtone::Le32;

bool ParseDropBlock(const uint8_t* Data, size_t Size, TDropBlock& Block) {
    Block = TDropBlock{};
    if (!Data || Size < HeaderSize) return false;
    const uint64_t First = Le32(Data);
    // An offset equal to Size passes and yields true with no names. The upper bound also keeps Pos
    // <= Size, so the subtractions below cannot wrap.
    if (First < HeaderSize || First > Size) return false;
    Block.X = static_cast<int32_t>(Le32(Data + 4));
    Block.Y = static_cast<int32_t>(Le32(Data + 8));
    Block.NonClient = Le32(Data + 12) != 0;
    Block.Wide = Le32(Data + 16) != 0;
    size_t Pos = static_cast<size_t>(First);
    if (Block.Wide) {
        // Characters are two bytes; an odd byte at the end belongs to no character.
        std::u16string Name;
        while (Size - Pos >= 2) {
            const char16_t C = static_cast<char16_t>(Data[Pos] | Data[Pos + 1] << 8);
            Pos += 2;
            if (C != 0) {
                Name.push_back(C);
                continue;
            }
            if (Name.empty()) break;  // the empty name ends the list
            Block.WideNames.push_back(std::move(Name));
            Name.clear();
        }
    } else {
        while (Pos < Size) {
            const void* End = std::memchr(Data + Pos, 0, Size - Pos);
            if (!End) break;
            const size_t Len = static_cast<const uint8_t*>(End) - (Data + Pos);
            if (Len == 0) break;
            Block.AnsiNames.emplace_back(reinterpret_cast<const char*>(Data + Pos), Len);
            Pos += Len + 1;
        }
    }
    return true;
}

std::string_view FileExtension(std::string_view FileName) {
    const size_t Sep = FileName.find_last_of("\\/:");
    const size_t Start = Sep == std::string_view::npos ? 0 : Sep + 1;
    // A dot in a folder name does not count: in "C:\pics.old\readme" the last dot is at 7 but the
    // name starts at 12, so the result is empty.
    const size_t Dot = FileName.rfind('.');
    if (Dot == std::string_view::npos || Dot < Start) return {};
    return FileName.substr(Dot);
}

bool FilterAcceptsFile(std::string_view Filter, std::string_view FileName) {
    const std::string_view Ext = FileExtension(FileName);
    if (Ext.size() < 2) return false;  // no extension, or only the dot
    std::string Needle = "(*";
    // "Photo.JPG" gives the needle "(*.jpg)". Only A to Z are folded, and Filter is searched as it
    // stands, so its brackets must be in lower case.
    for (char C : Ext) Needle += (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
    Needle += ')';
    return Filter.find(Needle) != std::string_view::npos;
}

}  // namespace dropfiles
