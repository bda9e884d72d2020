// TList, TStrings and TStringList.
#include <algorithm>
#include <climits>

#include "platform/vcl/Classes.h"

namespace {
[[noreturn]] void ListError(const char* Msg, int Data) { throw EListError(Format(Msg, Data)); }
constexpr const char* SListIndexError = "List index out of bounds (%d)";
constexpr const char* SListCapacityError = "List capacity out of bounds (%d)";
constexpr const char* SListCountError = "List count out of bounds (%d)";
constexpr const char* SDuplicateString = "String list does not allow duplicates";
constexpr const char* SSortedListError = "Operation not allowed on sorted list";
// Upper bound for explicit count and capacity requests: 2147483647 / 16 = 134217727 entries.
constexpr int MaxListSize = INT_MAX / 16;
}  // namespace

// ---------------------------------------------------------------------------------------
// TList

void TList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) ListError(SListIndexError, Index);
}

int TList::Add(void* Item) {
    FItems.push_back(Item);
    return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
    // Index == Count() is allowed here, unlike in CheckIndex, and appends.
    if (Index < 0 || Index > Count()) ListError(SListIndexError, Index);
    FItems.insert(FItems.begin() + Index, Item);
}

// Drops the pointer only; the object it points to is not freed here.
void TList::Delete(int Index) {
    CheckIndex(Index);
    FItems.erase(FItems.begin() + Index);
}

// Removes the first match only and returns the index it had, or -1 when the item is absent.
int TList::Remove(void* Item) {
    int I = IndexOf(Item);
    if (I >= 0) Delete(I);
    return I;
}

void* TList::Extract(void* Item) {
    int I = IndexOf(Item);
    if (I < 0) return nullptr;
    FItems.erase(FItems.begin() + I);
    return Item;
}

int TList::IndexOf(void* Item) const {
    auto It = std::find(FItems.begin(), FItems.end(), Item);
    return It == FItems.end() ? -1 : static_cast<int>(It - FItems.begin());
}

void TList::Clear() {
    FItems.clear();
    // clear() alone keeps the capacity; this asks the vector to give the memory back as well.
    FItems.shrink_to_fit();
}

void TList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    std::swap(FItems[Index1], FItems[Index2]);
}

// NewIndex is the item's final position, counted after its removal: in A B C D, Move(0, 2) first
// leaves B C D, then inserts at 2 and gives B C A D.
void TList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    void* Item = FItems[CurIndex];
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, Item);
}

// Closes the gaps left by null entries and keeps the order of the rest: p, null, q becomes p, q.
void TList::Pack() { FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end()); }

void TList::Sort(TCompare Compare) {
    if (!Compare) return;
    // Compare returns a signed result, and only a negative one means "before". Items that compare
    // equal keep their relative order.
    std::stable_sort(FItems.begin(), FItems.end(), [Compare](void* A, void* B) { return Compare(A, B) < 0; });
}

void* TList::First() const {
    CheckIndex(0);
    return FItems.front();
}

void* TList::Last() const {
    // On an empty list this checks index -1, so the call raises the index error instead of reading
    // past the vector.
    CheckIndex(Count() - 1);
    return FItems.back();
}

// Growing fills the new places with null; shrinking drops pointers from the end.
void TList::SetCount(int NewCount) {
    if (NewCount < 0 || NewCount > MaxListSize) ListError(SListCountError, NewCount);
    FItems.resize(NewCount, nullptr);
}

void TList::SetCapacity(int NewCapacity) {
    // A capacity below the current count is refused, so this call cannot drop items. A smaller
    // value that still holds them has no effect, since reserve does not shrink.
    if (NewCapacity < Count() || NewCapacity > MaxListSize) ListError(SListCapacityError, NewCapacity);
    FItems.reserve(NewCapacity);
}

void* TList::Items(int Index) const {
    CheckIndex(Index);
    return FItems[Index];
}

void TList::SetItems(int Index, void* Item) {
    CheckIndex(Index);
    FItems[Index] = Item;
}

// ---------------------------------------------------------------------------------------
// TStrings

void TStrings::Error(const char* Msg, int Data) const { throw EStringListError(Format(Msg, Data)); }

int TStrings::Add(const std::string& S) {
    int Result = Count();
    Insert(Result, S);
    return Result;
}

int TStrings::AddObject(const std::string& S, TObject* Obj) {
    int Result = Add(S);
    // Uses the index Add returned, not Count() - 1, because a list that keeps an order may have
    // put the string elsewhere.
    SetObjects(Result, Obj);
    return Result;
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* Obj) {
    Insert(Index, S);
    SetObjects(Index, Obj);
}

void TStrings::AddStrings(TStrings* Strings) {
    if (!Strings) return;
    // The bracket folds the notifications of all the single additions into one pair; the catch
    // keeps the update count balanced when an addition throws.
    BeginUpdate();
    try {
        for (int I = 0; I < Strings->Count(); ++I) AddObject(Strings->Strings(I), Strings->Objects(I));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::IndexOf(const std::string& S) const {
    for (int I = 0; I < Count(); ++I)
        if (AnsiCompareText(Strings(I), S) == 0) return I;
    return -1;
}

int TStrings::IndexOfName(const std::string& Name) const {
    for (int I = 0; I < Count(); ++I) {
        std::string S = Strings(I);
        // The name ends at the first '=', so "a=b=c" has the name "a" and the value "b=c". Strings
        // without '=' never match, not even an empty name.
        size_t P = S.find('=');
        if (P != std::string::npos && AnsiCompareText(S.substr(0, P), Name) == 0) return I;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* Obj) const {
    for (int I = 0; I < Count(); ++I)
        if (Objects(I) == Obj) return I;
    return -1;
}

void TStrings::Exchange(int Index1, int Index2) {
    BeginUpdate();
    try {
        // Both halves of the first entry are copied before it is overwritten, as they are needed
        // again for the second.
        std::string S = Strings(Index1);
        TObject* O = Objects(Index1);
        SetStrings(Index1, Strings(Index2));
        SetObjects(Index1, Objects(Index2));
        SetStrings(Index2, S);
        SetObjects(Index2, O);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    BeginUpdate();
    try {
        std::string S = Strings(CurIndex);
        TObject* O = Objects(CurIndex);
        // The string and object were saved above because deleting the entry loses them. NewIndex
        // applies to the shortened list, so it is the entry's final position.
        Delete(CurIndex);
        InsertObject(NewIndex, S, O);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Compares the strings byte for byte and in order, unlike IndexOf, which ignores case here.
// Attached objects play no part.
bool TStrings::Equals(TStrings* Other) const {
    if (!Other || Other->Count() != Count()) return false;
    for (int I = 0; I < Count(); ++I)
        if (Strings(I) != Other->Strings(I)) return false;
    return true;
}

std::string TStrings::Names(int Index) const {
    std::string S = Strings(Index);
    size_t P = S.find('=');
    return P == std::string::npos ? std::string() : S.substr(0, P);
}

// A missing name and a name with nothing after '=' both give an empty string; IndexOfName tells
// them apart.
std::string TStrings::Values(const std::string& Name) const {
    int I = IndexOfName(Name);
    return I < 0 ? std::string() : ValueFromIndex(I);
}

std::string TStrings::ValueFromIndex(int Index) const {
    std::string S = Strings(Index);
    size_t P = S.find('=');
    return P == std::string::npos ? std::string() : S.substr(P + 1);
}

void TStrings::SetValues(const std::string& Name, const std::string& Value) {
    int I = IndexOfName(Name);
    // An empty value means removal: setting "a" to "" deletes the "a=..." entry, or does nothing
    // if there is none.
    if (!Value.empty()) {
        if (I < 0) Add(Name + "=" + Value);
        else SetStrings(I, Name + "=" + Value);
    } else if (I >= 0) {
        Delete(I);
    }
}

std::string TStrings::Text() const {
    std::string R;
    for (int I = 0; I < Count(); ++I) {
        R += Strings(I);
        // The last line gets a line break too, so a list holding one empty string gives "\r\n" and
        // differs from an empty list, which gives "".
        R += "\r\n";
    }
    return R;
}

void TStrings::SetText(std::string_view Value) {
    BeginUpdate();
    try {
        Clear();
        size_t I = 0, N = Value.size();
        while (I < N) {
            size_t Start = I;
            while (I < N && Value[I] != '\r' && Value[I] != '\n') ++I;
            Add(std::string(Value.substr(Start, I - Start)));
            // Taking an optional CR and then an optional LF accepts CRLF, lone CR and lone LF as
            // one break each. "a\r\n\r\nb" gives a, an empty line and b, while a break at the very
            // end adds no empty line.
            if (I < N && Value[I] == '\r') ++I;
            if (I < N && Value[I] == '\n') ++I;
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string TStrings::CommaText() const {
    std::string R;
    for (int I = 0; I < Count(); ++I) {
        std::string S = Strings(I);
        // A single empty string is written as "" in quotes, since bare empty text would read back
        // as a list with no items.
        bool Quote = S.empty() && Count() == 1;
        for (char C : S)
            if (static_cast<unsigned char>(C) <= ' ' || C == ',' || C == '"') Quote = true;
        if (I > 0) R += ',';
        if (Quote) {
            R += '"';
            for (char C : S) {
                R += C;
                // A quote inside an item is doubled, which SetCommaText undoes: the item a"b is
                // written as "a""b".
                if (C == '"') R += '"';
            }
            R += '"';
        } else {
            R += S;
        }
    }
    return R;
}

void TStrings::SetCommaText(std::string_view Value) {
    BeginUpdate();
    try {
        Clear();
        size_t I = 0, N = Value.size();
        // The unsigned cast keeps bytes above 127 from counting as blanks where char is signed.
        // Blanks separate items just as commas do, so "a b" gives two items.
        auto SkipBlanks = [&] {
            while (I < N && static_cast<unsigned char>(Value[I]) <= ' ') ++I;
        };
        SkipBlanks();
        while (I < N) {
            std::string S;
            if (Value[I] == '"') {
                ++I;
                while (I < N) {
                    if (Value[I] == '"') {
                        // Two quotes in a row stand for one literal quote; a single one closes the
                        // item. If no closing quote comes, the item runs to the end of the text.
                        if (I + 1 < N && Value[I + 1] == '"') {
                            S += '"';
                            I += 2;
                            continue;
                        }
                        ++I;
                        break;
                    }
                    S += Value[I++];
                }
            } else {
                while (I < N && static_cast<unsigned char>(Value[I]) > ' ' && Value[I] != ',') S += Value[I++];
            }
            Add(S);
            SkipBlanks();
            if (I < N && Value[I] == ',') {
                ++I;
                SkipBlanks();
                // A comma at the end announces one more, empty item: "a," gives a and an empty
                // string. The loop would stop without adding it.
                if (I >= N) Add(std::string());
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::BeginUpdate() {
    // The state change is reported before the count rises, because TStringList sends its events
    // only while the count is zero. Nested calls just count.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    if (FUpdateCount <= 0) return;
    // The count drops first, so that the closing notification sees zero and goes out. Only the
    // outermost EndUpdate sends it.
    if (--FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(TPersistent* Source) {
    if (auto* S = dynamic_cast<TStrings*>(Source)) {
        if (S == this) return;
        BeginUpdate();
        try {
            // Copies strings and objects only; settings such as sorting or duplicate handling stay
            // those of this list.
            Clear();
            AddStrings(S);
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
        return;
    }
    // Null and sources that are not string lists both end up here, since the cast gives null for
    // either.
    TPersistent::Assign(Source);
}

void TStrings::LoadFromStream(TStream* Stream) {
    // Reads from the current position to the end, not the whole stream. A position past the end
    // counts as nothing to read, which still clears the list.
    int64_t Size = Stream->Size() - Stream->Position();
    if (Size < 0) Size = 0;
    if (Size > INT_MAX) throw EOutOfMemory("Out of memory");
    std::string Buf(static_cast<size_t>(Size), '\0');
    int32_t Got = Size > 0 ? Stream->Read(Buf.data(), static_cast<int32_t>(Size)) : 0;
    // Cuts the buffer to the bytes really delivered, so a short read leaves no trailing zero
    // characters in the text.
    Buf.resize(Got > 0 ? static_cast<size_t>(Got) : 0);
    SetText(Buf);
}

void TStrings::SaveToStream(TStream* Stream) const {
    std::string S = Text();
    if (S.size() > INT_MAX) throw EWriteError("Stream write error");
    Stream->WriteBuffer(S.data(), static_cast<int32_t>(S.size()));
}

void TStrings::LoadFromFile(const std::string& FileName) {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&Stream);
}

void TStrings::SaveToFile(const std::string& FileName) const {
    TFileStream Stream(FileName, fmCreate);
    SaveToStream(&Stream);
}

// ---------------------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
    // Drops the handlers first, so nothing that runs later in the destruction can call back into
    // their owners.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count()) Error(SListIndexError, Index);
}

void TStringList::Changed() {
    // Silent inside BeginUpdate/EndUpdate; the outermost EndUpdate calls this once through
    // SetUpdateState.
    if (UpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
    if (Updating) Changing();
    else Changed();
}

int TStringList::CompareStrings(const std::string& A, const std::string& B) const {
    return FCaseSensitive ? AnsiCompareStr(A, B) : AnsiCompareText(A, B);
}

std::string TStringList::Strings(int Index) const {
    CheckIndex(Index);
    return FList[Index].S;
}

void TStringList::SetStrings(int Index, const std::string& S) {
    // Replacing a string in place could break the order that Find depends on, so a sorted list
    // refuses it. The 0 is a filler, as the message has no placeholder.
    if (FSorted) Error(SSortedListError, 0);
    CheckIndex(Index);
    Changing();
    FList[Index].S = S;
    Changed();
}

TObject* TStringList::Objects(int Index) const {
    CheckIndex(Index);
    return FList[Index].Obj;
}

// Allowed on a sorted list, because the order depends on the strings alone.
void TStringList::SetObjects(int Index, TObject* Obj) {
    CheckIndex(Index);
    Changing();
    FList[Index].Obj = Obj;
    Changed();
}

// Checks neither index nor order: Insert validates the index first, and AddObject passes the end
// of the list or the place Find returned.
void TStringList::InsertItem(int Index, const std::string& S, TObject* Obj) {
    Changing();
    FList.insert(FList.begin() + Index, TItem{S, Obj});
    Changed();
}

void TStringList::Insert(int Index, const std::string& S) {
    if (FSorted) Error(SSortedListError, 0);
    if (Index < 0 || Index > Count()) Error(SListIndexError, Index);
    InsertItem(Index, S, nullptr);
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* Obj) {
    int Index;
    if (!FSorted) {
        Index = Count();
    } else if (Find(S, Index)) {
        switch (FDuplicates) {
            case TDuplicates::dupIgnore:
                // The existing entry stays as it is, and the Obj passed in is not stored.
                return Index;
            case TDuplicates::dupError:
                throw EStringListError(SDuplicateString);
            case TDuplicates::dupAccept:
                break;
        }
    }
    InsertItem(Index, S, Obj);
    return Index;
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list sends no events.
    if (FList.empty()) return;
    Changing();
    FList.clear();
    Changed();
}

int TStringList::IndexOf(const std::string& S) const {
    // A sorted list is searched by bisection, an unsorted one from the front; both use the list's
    // own case setting.
    if (FSorted) {
        int Index;
        return Find(S, Index) ? Index : -1;
    }
    for (int I = 0; I < Count(); ++I)
        if (CompareStrings(FList[I].S, S) == 0) return I;
    return -1;
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    std::swap(FList[Index1], FList[Index2]);
    Changed();
}

// Binary search, valid only while the list is ordered by CompareStrings. Index receives the match
// or, when there is none, the place where S belongs: in a, b, d, looking for c ends with Index 2.
bool TStringList::Find(const std::string& S, int& Index) const {
    int L = 0, H = Count() - 1;
    bool Found = false;
    while (L <= H) {
        int I = L + (H - L) / 2;
        int C = CompareStrings(FList[I].S, S);
        if (C < 0) {
            L = I + 1;
        } else {
            H = I - 1;
            if (C == 0) {
                Found = true;
                if (FDuplicates != TDuplicates::dupAccept) L = I;
            }
        }
    }
    Index = L;
    return Found;
}

void TStringList::Sort() {
    // A sorted list is already in this order, and fewer than two items have nothing to sort, so no
    // events are sent.
    if (FSorted || FList.size() < 2) return;
    Changing();
    std::stable_sort(FList.begin(), FList.end(),
                     [this](const TItem& A, const TItem& B) { return CompareStrings(A.S, B.S) < 0; });
    Changed();
}

void TStringList::CustomSort(TCompare Compare) {
    // A sorted list is left alone, because an order of the caller's choosing would break Find.
    if (FSorted || FList.size() < 2 || !Compare) return;
    Changing();
    // Sort an index permutation so the comparison sees the list as it stands.
    std::vector<int> Order(FList.size());
    for (size_t I = 0; I < Order.size(); ++I) Order[I] = static_cast<int>(I);
    std::stable_sort(Order.begin(), Order.end(), [this, Compare](int A, int B) { return Compare(this, A, B) < 0; });
    std::vector<TItem> Sorted;
    Sorted.reserve(FList.size());
    for (int I : Order) Sorted.push_back(FList[I]);
    // FList stays untouched until this swap, so the indexes given to Compare remain valid and an
    // exception from Compare leaves the old order.
    FList.swap(Sorted);
    Changed();
}

void TStringList::SetSorted(bool Value) {
    // Turning sorting off only clears the flag; the items stay in the order they have.
    if (FSorted == Value) return;
    if (Value) {
        Changing();
        std::stable_sort(FList.begin(), FList.end(),
                         [this](const TItem& A, const TItem& B) { return CompareStrings(A.S, B.S) < 0; });
        Changed();
    }
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (FCaseSensitive == Value) return;
    FCaseSensitive = Value;
    if (FSorted) {
        // SetSorted returns early when the flag already has the wanted value, so it is cleared
        // first to force a new sort under the changed comparison.
        FSorted = false;
        SetSorted(true);
    }
}
