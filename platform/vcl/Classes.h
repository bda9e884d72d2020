// Component model and basic classes of the class library: TObject, method-pointer events,
// TPersistent, TComponent (ownership, names, free notification, loading), TList,
// TStrings/TStringList and the streams. Windows-free apart from THandleStream/TFileStream on
// Windows handles and TResourceStream, so the native build's parsers can read TStream.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Types.h"

class TObject;
class TPersistent;
class TComponent;
class TWeakLink;
class TStream;

// ---------------------------------------------------------------------------------------
// TObject: root of every class-library class. Objects are freed with Free() (or FreeObject /
// FreeAndNil), which runs BeforeDestruction while the whole object still exists; New<T>()
// constructs and then runs AfterConstruction, the second phase of two-phase construction
// (forms and data modules build their components and fire OnCreate there).

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

    // The class name without namespace or template decoration, e.g. "TStringList".
    std::string ClassName() const;
    bool ClassNameIs(std::string_view Name) const;

    virtual void AfterConstruction() {}
    virtual void BeforeDestruction() {}

    // BeforeDestruction, then delete this.
    void Free();
};

// Null-safe Free.
void FreeObject(TObject* Obj);

template <class T>
void FreeAndNil(T*& Obj) {
    T* P = Obj;
    Obj = nullptr;
    FreeObject(P);
}

// Two-phase construction: constructs, then runs AfterConstruction. When AfterConstruction
// raises, the object is freed and the exception passes on.
template <class T, class... A>
T* New(A&&... Args) {
    T* Obj = new T(std::forward<A>(Args)...);
    try {
        Obj->AfterConstruction();
    } catch (...) {
        FreeObject(Obj);
        throw;
    }
    return Obj;
}

// ---------------------------------------------------------------------------------------
// Method pointers: an object and one of its methods. Two events are equal when they name the
// same object and the same method. Empty after default construction; calling an empty event
// does nothing and returns a value-initialised result.
//
//   OnClick = TNotifyEvent(this, &TMyForm::ButtonClick);
//   if (OnClick) OnClick(this);

template <class Sig>
class TMethod;

template <class R, class... A>
class TMethod<R(A...)> {
public:
    constexpr TMethod() = default;
    constexpr TMethod(std::nullptr_t) {}

    template <class C, class M>
    TMethod(C* Obj, R (M::*Method)(A...)) {
        static_assert(std::is_base_of_v<M, C>, "the method must belong to the object's class");
        using TPtr = R (M::*)(A...);
        static_assert(sizeof(TPtr) <= sizeof(FCode), "method pointer too large");
        if (Obj == nullptr || Method == nullptr) return;
        FData = static_cast<M*>(Obj);
        std::memcpy(FCode, &Method, sizeof(TPtr));
        FInvoke = &Invoke<M>;
    }

    explicit operator bool() const { return FInvoke != nullptr; }
    bool Assigned() const { return FInvoke != nullptr; }

    R operator()(A... Args) const {
        if (FInvoke == nullptr) return R();
        return FInvoke(FData, FCode, std::forward<A>(Args)...);
    }

    // The object the method is called on (the method's own class part of it).
    void* Data() const { return FData; }

    friend bool operator==(const TMethod& L, const TMethod& R2) {
        return L.FData == R2.FData && L.FInvoke == R2.FInvoke && std::memcmp(L.FCode, R2.FCode, sizeof(L.FCode)) == 0;
    }
    friend bool operator!=(const TMethod& L, const TMethod& R2) { return !(L == R2); }
    friend bool operator==(const TMethod& L, std::nullptr_t) { return !L.Assigned(); }
    friend bool operator!=(const TMethod& L, std::nullptr_t) { return L.Assigned(); }

private:
    template <class M>
    static R Invoke(void* Data, const unsigned char* Code, A... Args) {
        R (M::*Method)(A...);
        std::memcpy(&Method, Code, sizeof(Method));
        return (static_cast<M*>(Data)->*Method)(std::forward<A>(Args)...);
    }

    void* FData = nullptr;
    R (*FInvoke)(void*, const unsigned char*, A...) = nullptr;
    alignas(void*) unsigned char FCode[2 * sizeof(void*)] = {};
};

using TNotifyEvent = TMethod<void(TObject* Sender)>;

// ---------------------------------------------------------------------------------------
// Shift state: a mask with fixed bit positions.

using TShiftState = uint32_t;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;
constexpr TShiftState ssLeft = 1u << 3;
constexpr TShiftState ssRight = 1u << 4;
constexpr TShiftState ssMiddle = 1u << 5;
constexpr TShiftState ssDouble = 1u << 6;

// ---------------------------------------------------------------------------------------
// TPersistent: objects that can be copied from one another.

class TPersistent : public TObject {
public:
    // Copies Source into this object. The default asks Source->AssignTo(this), which raises
    // EConvertError ("Cannot assign a %s to a %s") unless overridden.
    virtual void Assign(TPersistent* Source);
    virtual TPersistent* GetOwner() { return nullptr; }

protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};

// ---------------------------------------------------------------------------------------
// TComponent: owner and owned components, names, tags, free notification, loading.

enum class TOperation { opInsert, opRemove };

using TComponentState = uint32_t;
constexpr TComponentState csLoading = 1u << 0;
constexpr TComponentState csReading = 1u << 1;
constexpr TComponentState csWriting = 1u << 2;
constexpr TComponentState csDestroying = 1u << 3;
constexpr TComponentState csDesigning = 1u << 4;
constexpr TComponentState csAncestor = 1u << 5;
constexpr TComponentState csUpdating = 1u << 6;
constexpr TComponentState csFixups = 1u << 7;
constexpr TComponentState csFreeNotification = 1u << 8;
constexpr TComponentState csInline = 1u << 9;
constexpr TComponentState csDesignInstance = 1u << 10;

class TComponent : public TPersistent {
public:
    // Enters the component into AOwner's list (AOwner->InsertComponent), which notifies the
    // owner and its components with opInsert. While AOwner is reading its components (see
    // ReadComponents), the new component is in csLoading and gets Loaded afterwards.
    explicit TComponent(TComponent* AOwner);
    // Frees every owned component (last first), tells every component that asked for free
    // notification (opRemove) and leaves the owner's list. Free() sets csDestroying first.
    ~TComponent() override;

    void BeforeDestruction() override;

    TComponent* Owner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const;  // EListError when out of range
    int ComponentIndex() const;               // -1 without owner
    TComponent* FindComponent(std::string_view AName) const;  // case-insensitive, nullptr when absent

    const std::string& Name() const { return FName; }
    // Raises EComponentError for a name that is not an identifier or is already taken among the owner's components.
    virtual void SetName(const std::string& NewName);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    TComponentState ComponentState() const { return FComponentState; }

    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    void DestroyComponents();
    // Sets csDestroying on this component and every owned one.
    void Destroying();

    // After this call AComponent's Notification(this, opRemove) runs when this component is
    // freed (and the other way round). Both forget the link when either goes.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    // Runs for this component and, recursively, its owned components whenever a component is
    // inserted into or removed from an owner, and for every component that asked for free
    // notification of a component that goes. Overrides clear references and call the inherited one.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    // After a component's components have been read: clears csLoading. Overrides call it first.
    virtual void Loaded();

protected:
    // The second phase of a form or data module: marks this component as loading, runs
    // BuildComponents (which makes the components and sets their properties in the order a form
    // reader would), then calls Loaded for this component and for each component made during
    // the build with this component as owner, in creation order.
    void ReadComponents();
    virtual void BuildComponents() {}

    void IncludeState(TComponentState S) { FComponentState |= S; }
    void ExcludeState(TComponentState S) { FComponentState &= ~S; }

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void RemoveNotification(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
    std::string FName;
    int FTag = 0;
    TComponentState FComponentState = 0;
    friend class TWeakLink;
    TWeakLink* FWeakLinks = nullptr;  // cleared first thing in the destructor
};

// ---------------------------------------------------------------------------------------
// Weak references. A TWeakLink watches one component and reads nullptr once that component is
// destroyed; the links hang in the component itself (an intrusive list), so no global table is
// searched. Use TSafePointer<T> after calling user code that may free the object (a click
// handler, a nested message loop):
//
//   TSafePointer<TControl> Self(this);
//   Click();
//   if (!Self) return;

class TWeakLink {
public:
    TWeakLink() = default;
    explicit TWeakLink(TComponent* Target) { Attach(Target); }
    TWeakLink(const TWeakLink& Other) { Attach(Other.FTarget); }
    TWeakLink& operator=(const TWeakLink& Other) {
        if (this != &Other) Reset(Other.FTarget);
        return *this;
    }
    ~TWeakLink() { Detach(); }
    TComponent* Target() const { return FTarget; }
    void Reset(TComponent* Target) {
        if (Target == FTarget) return;
        Detach();
        Attach(Target);
    }

private:
    friend class TComponent;
    void Attach(TComponent* Target);
    void Detach();
    TComponent* FTarget = nullptr;
    TWeakLink* FPrev = nullptr;
    TWeakLink* FNext = nullptr;
};

template <class T>
class TSafePointer {
public:
    TSafePointer() = default;
    explicit TSafePointer(T* Target) : FLink(Target) {}
    T* Get() const { return static_cast<T*>(FLink.Target()); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return FLink.Target() != nullptr; }
    void Reset(T* Target) { FLink.Reset(Target); }

private:
    TWeakLink FLink;
};

// ---------------------------------------------------------------------------------------
// TList: a list of untyped pointers. Out-of-range indices raise EListError
// ("List index out of bounds (%d)").

class TList : public TObject {
public:
    using TCompare = int (*)(void* A, void* B);

    int Add(void* Item);
    void Insert(int Index, void* Item);
    void Delete(int Index);
    int Remove(void* Item);  // index it had, -1 when absent
    void* Extract(void* Item);
    int IndexOf(void* Item) const;
    void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    void Pack();  // drops the null entries
    void Sort(TCompare Compare);
    void* First() const;
    void* Last() const;

    int Count() const { return static_cast<int>(FItems.size()); }
    void SetCount(int NewCount);
    int Capacity() const { return static_cast<int>(FItems.capacity()); }
    void SetCapacity(int NewCapacity);
    void* Items(int Index) const;
    void SetItems(int Index, void* Item);
    void** List() { return FItems.data(); }

private:
    void CheckIndex(int Index) const;
    std::vector<void*> FItems;
};

// ---------------------------------------------------------------------------------------
// Strings.

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStrings : public TPersistent {
public:
    virtual int Count() const = 0;
    virtual std::string Strings(int Index) const = 0;
    virtual void SetStrings(int Index, const std::string& S) = 0;
    virtual TObject* Objects(int Index) const = 0;
    virtual void SetObjects(int Index, TObject* Obj) = 0;
    virtual void Insert(int Index, const std::string& S) = 0;
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    virtual int Add(const std::string& S);
    virtual int AddObject(const std::string& S, TObject* Obj);
    void InsertObject(int Index, const std::string& S, TObject* Obj);
    void AddStrings(TStrings* Strings);
    void Append(const std::string& S) { Add(S); }
    virtual int IndexOf(const std::string& S) const;  // case-insensitive
    int IndexOfName(const std::string& Name) const;
    int IndexOfObject(TObject* Obj) const;
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    bool Equals(TStrings* Strings) const;

    // "Name=Value" lines.
    std::string Names(int Index) const;
    std::string Values(const std::string& Name) const;
    void SetValues(const std::string& Name, const std::string& Value);
    std::string ValueFromIndex(int Index) const;

    // Lines joined with CR LF (each line ends with it); setting splits at CR, LF or CR LF.
    virtual std::string Text() const;
    virtual void SetText(std::string_view Value);
    // Comma-separated, entries with blanks, commas or quotes in double quotes.
    std::string CommaText() const;
    void SetCommaText(std::string_view Value);

    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }

    void Assign(TPersistent* Source) override;
    void LoadFromStream(TStream* Stream);
    void SaveToStream(TStream* Stream) const;
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;

protected:
    virtual void SetUpdateState(bool Updating) { (void)Updating; }
    [[noreturn]] void Error(const char* Msg, int Data) const;

private:
    int FUpdateCount = 0;
};

class TStringList : public TStrings {
public:
    using TCompare = int (*)(TStringList* List, int Index1, int Index2);

    TStringList() = default;
    ~TStringList() override;

    int Count() const override { return static_cast<int>(FList.size()); }
    std::string Strings(int Index) const override;
    void SetStrings(int Index, const std::string& S) override;
    TObject* Objects(int Index) const override;
    void SetObjects(int Index, TObject* Obj) override;
    void Insert(int Index, const std::string& S) override;  // EStringListError on a sorted list
    void Delete(int Index) override;
    void Clear() override;
    int Add(const std::string& S) override;
    int AddObject(const std::string& S, TObject* Obj) override;
    int IndexOf(const std::string& S) const override;
    void Exchange(int Index1, int Index2) override;

    // Binary search of a sorted list; Index receives the place where S is or would go.
    bool Find(const std::string& S, int& Index) const;
    virtual void Sort();
    void CustomSort(TCompare Compare);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool Updating) override;
    virtual void Changed();
    virtual void Changing();
    int CompareStrings(const std::string& A, const std::string& B) const;

private:
    struct TItem {
        std::string S;
        TObject* Obj = nullptr;
    };
    void CheckIndex(int Index) const;
    void InsertItem(int Index, const std::string& S, TObject* Obj);

    std::vector<TItem> FList;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
};

// ---------------------------------------------------------------------------------------
// Streams. Read and Write move at most Count bytes and return how many they moved;
// ReadBuffer and WriteBuffer move exactly Count bytes or raise EReadError ("Stream read
// error") / EWriteError ("Stream write error").

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    virtual int32_t Read(void* Buffer, int32_t Count) = 0;
    virtual int32_t Write(const void* Buffer, int32_t Count) = 0;
    // Returns the new position.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;

    void ReadBuffer(void* Buffer, int32_t Count);
    void WriteBuffer(const void* Buffer, int32_t Count);
    // Copies Count bytes from Source's current position (Count 0: all of Source from its
    // start). Returns the count copied; a short source raises EReadError.
    int64_t CopyFrom(TStream* Source, int64_t Count);

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
    virtual int64_t Size();
    virtual void SetSize(int64_t NewSize);
};

// File handles: on Windows a HANDLE, natively a file descriptor; -1 is invalid on both.
using THandle = intptr_t;
constexpr THandle InvalidHandle = -1;

// A stream over a file handle that it does not own.
class THandleStream : public TStream {
public:
    explicit THandleStream(THandle AHandle) : FHandle(AHandle) {}
    THandle Handle() const { return FHandle; }
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;

protected:
    THandle FHandle;
};

// File modes of TFileStream.
constexpr uint16_t fmCreate = 0xFFFF;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareCompat = 0x0000;
constexpr uint16_t fmShareExclusive = 0x0010;
constexpr uint16_t fmShareDenyWrite = 0x0020;
constexpr uint16_t fmShareDenyRead = 0x0030;
constexpr uint16_t fmShareDenyNone = 0x0040;

// A stream over a named file that it opens and closes. A file that cannot be opened raises
// EFOpenError ("Cannot open file \"%s\". %s"), one that cannot be created EFCreateError.
class TFileStream : public THandleStream {
public:
    TFileStream(const std::string& FileName, uint16_t Mode);
    ~TFileStream() override;
    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
};

class TCustomMemoryStream : public TStream {
public:
    int32_t Read(void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SaveToStream(TStream* Stream);
    void SaveToFile(const std::string& FileName);
    void* Memory() const { return FMemory; }

protected:
    // Uses memory that the stream does not own and never frees.
    void SetPointer(void* Ptr, int64_t ASize);

    void* FMemory = nullptr;
    int64_t FSize = 0;
    int64_t FPosition = 0;
};

// A growable stream in memory. Growth is checked: a size beyond what can be allocated raises
// EOutOfMemory ("Out of memory while expanding memory stream") and leaves the stream as it was.
class TMemoryStream : public TCustomMemoryStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;

    void Clear();
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const std::string& FileName);
    void SetSize(int64_t NewSize) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Capacity() const { return FCapacity; }
    void SetCapacity(int64_t NewCapacity);

protected:
    // Returns a block of NewCapacity bytes holding the old contents (or nullptr for 0),
    // raising EOutOfMemory when it cannot. The default grows in steps of 8 KiB.
    virtual void* Realloc(int64_t& NewCapacity);

private:
    int64_t FCapacity = 0;
    bool FOwnsMemory = false;
};

// A stream over a string.
class TStringStream : public TStream {
public:
    explicit TStringStream(std::string AString = {}) : FData(std::move(AString)) {}
    int32_t Read(void* Buffer, int32_t Count) override;
    int32_t Write(const void* Buffer, int32_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;
    std::string ReadString(int32_t Count);
    void WriteString(std::string_view S);
    const std::string& DataString() const { return FData; }

private:
    std::string FData;
    int64_t FPosition = 0;
};

#ifdef _WIN32
// A read-only stream over a module resource. A missing resource raises EResNotFound
// ("Resource %s not found"). Instance is the module's HINSTANCE.
class TResourceStream : public TCustomMemoryStream {
public:
    TResourceStream(void* Instance, const std::string& ResName, const char* ResType);
    TResourceStream(void* Instance, int ResId, const char* ResType);
    int32_t Write(const void* Buffer, int32_t Count) override;  // raises EStreamError
};
#endif
