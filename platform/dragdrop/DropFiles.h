// The dropped-file block (CF_HDROP: a DROPFILES header, then the names, each ending in a
// zero, the list ending in an empty name) read within its size, and the drop check by file
// extension. Windows-free: the block comes from another program and is read here without
// trusting any of its offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dropfiles {

constexpr size_t HeaderSize = 20;  // pFiles, pt.x, pt.y, fNC, fWide

struct TDropBlock {
    int32_t X = 0, Y = 0;  // the drop point the block carries
    bool NonClient = false;
    bool Wide = false;
    // The names in order: Wide ones in WideNames, ANSI ones in AnsiNames.
    std::vector<std::u16string> WideNames;
    std::vector<std::string> AnsiNames;
    size_t Count() const { return Wide ? WideNames.size() : AnsiNames.size(); }
};

// False when the header is short or its name offset points into the header or past the
// block. A name not ended within the block is left out, and so is everything after it.
bool ParseDropBlock(const uint8_t* Data, size_t Size, TDropBlock& Block);

// The file's extension with its dot (after the last path separator), or "" when none.
std::string_view FileExtension(std::string_view FileName);

// The drop check of the editor: "(*" + the extension in lower case + ")" occurs in Filter,
// the filter of the registered picture formats, whose descriptions each end in such a
// bracket of one extension. A name without extension is refused.
bool FilterAcceptsFile(std::string_view Filter, std::string_view FileName);

}  // namespace dropfiles
