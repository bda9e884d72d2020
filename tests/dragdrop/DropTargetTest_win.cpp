// Files dropped through OLE onto a control: a small data object offering CF_HDROP drives the
// target's IDropTarget as the system's drag loop would (no mouse); the registration is read
// back from OLE itself (a second registration on a registered window is refused).
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dragdrop/DropFiles.h"
#include "platform/dragdrop/DropTarget.h"
#include "platform/vcl/Forms.h"
#include "tests/common/LoadStepsEnvironment.h"
#include "toolbox/WindowHelpers.h"

namespace pixtone {
void PictureFormatsInit();
void PictureFormatsDone();
void BitmapLibraryInit();
void BitmapLibraryDone();
}  // namespace pixtone

namespace {

// The initialiser runs before main, so the steps are known to the test framework before the first
// test starts. The last pair has nothing to set up and only a closing step.
const ::testing::Environment* const gEnv = pixtone::test::AddLoadSteps({
    {pixtone::RtlInit, pixtone::RtlDone},
    {pixtone::VclInit, pixtone::VclDone},
    {pixtone::PictureFormatsInit, pixtone::PictureFormatsDone},
    {pixtone::BitmapLibraryInit, pixtone::BitmapLibraryDone},
    {nullptr, DragDropDone},
});

// Returning the filter by value lets it initialise a const local and the Filter member of
// TEditorLike.
std::string GraphicFilter() {
    std::string F;
    pixtone::GetGraphicFilter(F);
    return F;
}

// ---------------------------------------------------------------------------------------
// The drop check against the filter of the formats this library registers

TEST(DropCheck, TheRegisteredFormatsAcceptPicturesByExtensionInAnyCase) {
    const std::string Filter = GraphicFilter();
    const struct {
        const char* Name;
        bool Accepted;
    } kCases[] = {
        {"photo.PNG", true},          {"C:\\pics\\photo.png", true}, {"scan.jpg", true},
        {"scan.JPEG", true},          {"old.bmp", true},            {"strip.dib", true},
        {"icon.ico", true},           {"drawing.emf", true},        {"drawing.wmf", true},
        {"notes.txt", false},         {"noext", false},             {"C:\\my.pics\\noext", false},
        {"trailing.", false},         {"photo.png.txt", false},     {"", false},
    };
    for (const auto& C : kCases) EXPECT_EQ(dropfiles::FilterAcceptsFile(Filter, C.Name), C.Accepted) << C.Name;
}

// The check looks for "(*.ext)": a format registered for two extensions at once would hide
// the second one, so each extension is a description of its own, in lower case.
TEST(DropCheck, EachPictureExtensionHasABracketOfItsOwn) {
    const std::string Filter = GraphicFilter();
    for (const char* Ext : {"(*.jpg)", "(*.jpeg)", "(*.png)", "(*.bmp)", "(*.dib)"})
        EXPECT_NE(Filter.find(Ext), std::string::npos) << Ext << " in " << Filter;
}

// ---------------------------------------------------------------------------------------
// A data object as a drag source offers it

std::vector<uint8_t> DropBlock(const std::vector<std::string>& Names, bool Wide) {
    // Each name is followed by a zero character and the list by one more. For a.png that makes 20
    // + 6 + 1 = 27 bytes, or 20 + 12 + 2 = 34 if wide.
    std::vector<uint8_t> B(dropfiles::HeaderSize, 0);
    // The offset is a four-byte little-endian field; the header size fits its lowest byte and the
    // other three are zero already.
    B[0] = static_cast<uint8_t>(dropfiles::HeaderSize);
    B[16] = Wide ? 1 : 0;
    for (const std::string& N : Names) {
        for (char C : N) {
            B.push_back(static_cast<uint8_t>(C));
            if (Wide) B.push_back(0);
        }
        B.insert(B.end(), Wide ? 2 : 1, 0);
    }
    // With no names this is the only character behind the header, so the list begins with the
    // empty name.
    B.insert(B.end(), Wide ? 2 : 1, 0);
    return B;
}

// Offers a single format, CF_HDROP in global memory, and keeps count of what the target does with
// it: Refs shows whether references are balanced, Reads how often the block was really fetched.
// Release never deletes, so the object must outlive the drag.
class TFileData final : public IDataObject {
public:
    explicit TFileData(std::vector<uint8_t> Block, bool OffersFiles = true)
        : Block(std::move(Block)), OffersFiles(OffersFiles) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Riid, void** Obj) override {
        if (IsEqualIID(Riid, IID_IUnknown) || IsEqualIID(Riid, IID_IDataObject)) {
            *Obj = this;
            AddRef();
            return S_OK;
        }
        *Obj = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++Refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --Refs; }  // lives on the test's stack

    // Every successful call hands out a fresh copy of the block. As pUnkForRelease is null, the
    // receiver owns that memory and frees it with ReleaseStgMedium; Block itself stays unchanged
    // for the next read.
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* F, STGMEDIUM* M) override {
        if (QueryGetData(F) != S_OK) return DV_E_FORMATETC;
        HGLOBAL H = GlobalAlloc(GMEM_MOVEABLE, Block.size());
        if (!H) return E_OUTOFMEMORY;
        std::memcpy(GlobalLock(H), Block.data(), Block.size());
        GlobalUnlock(H);
        M->tymed = TYMED_HGLOBAL;
        M->hGlobal = H;
        M->pUnkForRelease = nullptr;
        // Counted only after the copy is handed over, so a refused request leaves Reads at zero.
        ++Reads;
        return S_OK;
    }
    // tymed is a set of bits, so a caller that accepts several media is served as long as global
    // memory is among them. GetData asks here first, which keeps the two answers the same.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* F) override {
        return OffersFiles && F && F->cfFormat == CF_HDROP && (F->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }

    std::vector<uint8_t> Block;
    // When false, the block is still held but the format is denied, as with a source that drags
    // something other than files.
    bool OffersFiles;
    int Reads = 0;
    // Starts at one for the test's own reference; a target that gives back all it took leaves it
    // at one.
    ULONG Refs = 1;
};

// A second drop target, to ask OLE whether a window is registered already.
class TOtherTarget final : public IDropTarget {
public:
    // No reference is counted here, because the one instance is static and its lifetime does not
    // depend on the count.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Riid, void** Obj) override {
        if (IsEqualIID(Riid, IID_IUnknown) || IsEqualIID(Riid, IID_IDropTarget)) {
            *Obj = this;
            return S_OK;
        }
        *Obj = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
};

// OLE allows one target per window, so the refusal of a second one proves the first. If the
// attempt succeeds the window was free, and the probe must be revoked or it would itself stay
// registered. Any other error, such as a dead window handle, also gives false.
bool RegisteredWithOle(HWND W) {
    static TOtherTarget Other;
    const HRESULT Hr = RegisterDragDrop(W, &Other);
    if (Hr == S_OK) RevokeDragDrop(W);
    return Hr == DRAGDROP_E_ALREADYREGISTERED;
}

// Handles what is waiting and returns when the queue is empty, without blocking. PM_REMOVE takes
// each message off the queue; otherwise the loop could meet the same one forever.
void PumpMessages() {
    MSG M;
    while (PeekMessageA(&M, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&M);
        DispatchMessageA(&M);
    }
}

// ---------------------------------------------------------------------------------------
// A form with a panel, and a handler that checks and loads as the editor does

class TDropForm : public TForm {
public:
    using TForm::TForm;
    TCustomControl* Panel = nullptr;
    TDropFileTarget* Target = nullptr;

protected:
    // The panel covers the client points (10, 20) and (30, 40) at which the tests drop. The target
    // is only created here; the fixture ties it to the panel later.
    void BuildComponents() override {
        Panel = new TCustomControl(this);
        Panel->SetBounds(0, 0, 241, 81);
        Panel->SetParent(this);
        Target = new TDropFileTarget(this);
    }
};

// Stands in for the editor: the check vetoes by the first file's extension, and the drop records
// what arrived. The counters let a test tell a refusal by the handler from one made before it was
// asked.
struct TEditorLike : TObject {
    std::string Filter = GraphicFilter();
    int Checks = 0, Drops = 0;
    std::vector<std::string> Dropped;
    std::string Loaded;
    TPoint At{-1, -1};
    bool Throw = false;

    void Reset() {
        Checks = Drops = 0;
        Dropped.clear();
        Loaded.clear();
        // No drop inside the panel can give this point, so it shows that no drop came.
        At = TPoint{-1, -1};
        Throw = false;
    }
    // The handler only ever takes the effect away. An accepted file or an empty list leaves the
    // proposed effect as it came in. The call is counted before the throw, so a failing check
    // still shows in Checks.
    void CheckDrop(TObject* Sender, TShiftState, TPoint, int32_t& Effect) {
        ++Checks;
        if (Throw) throw std::runtime_error("handler failed");
        const auto& Files = static_cast<TDropFileTarget*>(Sender)->Files();
        if (!Files.empty() && !dropfiles::FilterAcceptsFile(Filter, Files[0])) Effect = 0;
    }
    void Drop(TObject* Sender, TShiftState, TPoint P, int32_t&) {
        ++Drops;
        Dropped = static_cast<TDropFileTarget*>(Sender)->Files();
        At = P;
        if (!Dropped.empty()) Loaded = Dropped[0];  // the editor loads only the first
    }
};

class DropTarget : public ::testing::Test {
protected:
    // The handlers are in place before the target is registered, so no drag can reach it without
    // them. HandleNeeded then makes sure the panel has a window, and pumping handles the messages
    // posted up to then.
    void SetUp() override {
        Form = New<TDropForm>(nullptr);
        Form->Target->OnGetDropEffect = TDropEvent(&Editor, &TEditorLike::CheckDrop);
        Form->Target->OnDrop = TDropEvent(&Editor, &TEditorLike::Drop);
        Form->Target->Register(Form->Panel);
        Form->Panel->HandleNeeded();
        PumpMessages();
    }
    void TearDown() override {
        if (Form) Form->Free();
    }

    // Enter, move and drop at client point (10, 20) of the panel; the effects OLE would see.
    struct TResult {
        DWORD Enter, Over, Drop;
    };
    // The calls come in the order of a real drag, with the point in screen coordinates as OLE
    // passes it. Drop is called even if the earlier calls answered none, so a refusal has to hold
    // there too.
    TResult DragAndDrop(IDataObject* Data, DWORD Allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        DWORD Keys = MK_LBUTTON) {
        IDropTarget* T = Form->Target->DropTarget();
        POINT P{10, 20};
        ClientToScreen(Form->Panel->Handle(), &P);
        const POINTL Pt{P.x, P.y};
        // Each effect goes in as the set of allowed effects and comes back as the chosen one, so
        // every call needs its own copy of Allowed.
        TResult R{Allowed, Allowed, Allowed};
        T->DragEnter(Data, Keys, Pt, &R.Enter);
        T->DragOver(Keys, Pt, &R.Over);
        // No key state is passed, since the mouse button is up by the time of a drop.
        T->Drop(Data, 0, Pt, &R.Drop);
        return R;
    }

    TDropForm* Form = nullptr;
    TEditorLike Editor;
};

TEST_F(DropTarget, DroppedFilesAreCheckedByTheFirstName) {
    // In the last case the second file is a picture, yet the drop is refused: only the first name
    // counts.
    const struct {
        std::vector<std::string> Names;
        bool Wide;
        DWORD Effect;
    } kCases[] = {
        {{"C:\\pics\\photo.PNG"}, true, DROPEFFECT_COPY},
        {{"C:\\pics\\photo.PNG"}, false, DROPEFFECT_COPY},
        {{"C:\\pics\\scan.jpeg"}, true, DROPEFFECT_COPY},
        {{"C:\\docs\\notes.txt"}, true, DROPEFFECT_NONE},
        {{"C:\\docs\\noext"}, false, DROPEFFECT_NONE},
        {{"C:\\docs\\notes.txt", "C:\\pics\\photo.png"}, true, DROPEFFECT_NONE},
    };
    for (const auto& C : kCases) {
        SCOPED_TRACE(C.Names[0] + (C.Wide ? " (wide)" : " (ANSI)"));
        Editor.Reset();
        TFileData Data(DropBlock(C.Names, C.Wide));
        // Copy, move and link are all allowed here, so a result of copy alone shows that the
        // target chose it.
        const TResult R = DragAndDrop(&Data);
        EXPECT_EQ(R.Enter, C.Effect);
        EXPECT_EQ(R.Over, C.Effect);
        EXPECT_EQ(R.Drop, C.Effect);
        EXPECT_EQ(Editor.Drops, C.Effect ? 1 : 0);
        EXPECT_EQ(Editor.Loaded, C.Effect ? C.Names[0] : "");
        EXPECT_EQ(Data.Refs, 1u) << "every reference given back";
    }
}

TEST_F(DropTarget, ThreeFilesDeliverTheWholeListAndThePoint) {
    const std::vector<std::string> Names = {"C:\\a\\one.png", "C:\\b\\two.bmp", "C:\\c\\three.jpg"};
    TFileData Data(DropBlock(Names, true));
    const TResult R = DragAndDrop(&Data);
    EXPECT_EQ(R.Drop, DWORD(DROPEFFECT_COPY));
    ASSERT_EQ(Editor.Drops, 1);
    EXPECT_EQ(Editor.Dropped, Names);
    EXPECT_EQ(Editor.Loaded, "C:\\a\\one.png");
    EXPECT_EQ(Editor.At, TPoint(10, 20));  // in the panel's client coordinates
    // The target still holds the list after the drop is over.
    EXPECT_EQ(Form->Target->Files(), Names);
}

TEST_F(DropTarget, NoFilesOrNoCopyAllowedIsRefusedWithoutAsking) {
    TFileData Text(DropBlock({"C:\\pics\\photo.png"}, true), false);  // offers no CF_HDROP
    TResult R = DragAndDrop(&Text);
    // The three effects joined by OR are zero only if each of them is zero.
    EXPECT_EQ(R.Enter | R.Over | R.Drop, DWORD(DROPEFFECT_NONE));
    // The target found out by asking for the format, without fetching any data.
    EXPECT_EQ(Text.Reads, 0);

    TFileData MoveOnly(DropBlock({"C:\\pics\\photo.png"}, true));
    // The files are fine, but the source permits no copy; Checks staying at zero shows that the
    // handler was not consulted.
    R = DragAndDrop(&MoveOnly, DROPEFFECT_MOVE);
    EXPECT_EQ(R.Enter | R.Over | R.Drop, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(Editor.Checks, 0);
    EXPECT_EQ(Editor.Drops, 0);
}

// A block from another program is read within its size, whatever it claims.
TEST_F(DropTarget, BrokenBlocksAreReadWithinTheirSize) {
    std::vector<uint8_t> Past = DropBlock({"C:\\pics\\photo.png"}, false);
    // The offset becomes 240, while the block has only 20 + 17 + 1 + 1 = 39 bytes.
    Past[0] = 0xF0;  // names beyond the block
    std::vector<uint8_t> Unended = DropBlock({"C:\\pics\\photo.png"}, true);
    // Four bytes are the two wide zeros, the name's own and the list's, so the only name has no
    // end and is left out.
    Unended.resize(Unended.size() - 4);  // the last name runs off the end
    std::vector<uint8_t> Header = DropBlock({}, true);
    // Eight bytes are less than the header, so not even the wide flag can be read.
    Header.resize(8);
    for (auto* Block : {&Past, &Unended, &Header}) {
        Editor.Reset();
        TFileData Data(*Block);
        const TResult R = DragAndDrop(&Data);
        EXPECT_EQ(R.Drop, DWORD(DROPEFFECT_NONE));
        EXPECT_EQ(Editor.Drops, 0);
    }
}

// The exception is thrown inside a call through IDropTarget, where it must not reach the caller.
// The target has to turn it into an effect of none.
TEST_F(DropTarget, AHandlerThatThrowsRefusesTheDropAndNothingEscapes) {
    Editor.Throw = true;
    TFileData Data(DropBlock({"C:\\pics\\photo.png"}, true));
    const TResult R = DragAndDrop(&Data);
    EXPECT_EQ(R.Enter | R.Over | R.Drop, DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(Editor.Drops, 0);
}

// ---------------------------------------------------------------------------------------
// The registration follows the control's window

TEST_F(DropTarget, RegistrationFollowsTheWindowThroughLendingAndRecreation) {
    TCustomControl* Panel = Form->Panel;
    HWND First = Panel->Handle();
    EXPECT_EQ(Form->Target->RegisteredWindow(), First);
    EXPECT_TRUE(RegisteredWithOle(First));

    // Lent to a host window and taken back, as the editor is shown and hidden.
    HWND Host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 10, 10, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // The panel leaves its parent control before it enters the host window, and on the way back
    // leaves the host before it gets its parent again.
    Panel->SetParent(nullptr);
    Panel->SetParentWindow(Host);
    PumpMessages();
    EXPECT_TRUE(RegisteredWithOle(Panel->Handle()));
    Panel->SetParentWindow(nullptr);
    Panel->SetParent(Form);
    PumpMessages();
    EXPECT_TRUE(RegisteredWithOle(Panel->Handle()));

    // A window made anew is registered again.
    Panel->RecreateWnd();
    Panel->HandleNeeded();
    PumpMessages();
    HWND Second = Panel->Handle();
    // Windows may give the new window the old handle value, so a live First is wrong only if it
    // differs from Second.
    EXPECT_FALSE(IsWindow(First) && First != Second);
    EXPECT_EQ(Form->Target->RegisteredWindow(), Second);
    EXPECT_TRUE(RegisteredWithOle(Second));
    TFileData Data(DropBlock({"C:\\pics\\photo.png"}, true));
    EXPECT_EQ(DragAndDrop(&Data).Drop, DWORD(DROPEFFECT_COPY));

    // The host destroys its window with the lent panel in it: revoked as it goes, registered
    // again when the panel makes its next window.
    Panel->SetParent(nullptr);
    Panel->SetParentWindow(Host);
    // Destroying a window destroys its child windows too. The panel object survives without a
    // handle, and the target must forget the dead window.
    DestroyWindow(Host);
    EXPECT_FALSE(Panel->HandleAllocated());
    EXPECT_EQ(Form->Target->RegisteredWindow(), nullptr);
    Panel->SetParentWindow(nullptr);
    Panel->SetParent(Form);
    // Asking for the handle creates the window, now as a child of the form again.
    HWND Third = Panel->Handle();
    PumpMessages();
    EXPECT_EQ(Form->Target->RegisteredWindow(), Third);
    EXPECT_TRUE(RegisteredWithOle(Third));

    // Unregistered, and then freed: the window is free for others.
    Form->Target->Unregister();
    EXPECT_FALSE(RegisteredWithOle(Third));
    // The panel has its window already, so registration takes effect at once, with no messages
    // pumped in between.
    Form->Target->Register(Panel);
    EXPECT_TRUE(RegisteredWithOle(Third));
    Form->Target->Free();
    // The pointer is cleared because the form outlives the target it refers to.
    Form->Target = nullptr;
    EXPECT_FALSE(RegisteredWithOle(Third));
}

TEST_F(DropTarget, RegisteredWhenTheWindowComesLater) {
    auto* Late = new TCustomControl(Form);
    Late->SetBounds(0, 0, 50, 50);
    Late->SetParent(Form);
    auto* T = new TDropFileTarget(Form);
    T->Register(Late);
    // The target is registered with a control that then loses its window: it must keep the control
    // in mind and wait for the next handle.
    Late->DestroyHandle();
    EXPECT_EQ(T->RegisteredWindow(), nullptr);
    HWND W = Late->Handle();
    PumpMessages();
    EXPECT_EQ(T->RegisteredWindow(), W);
    EXPECT_TRUE(RegisteredWithOle(W));
    // The control goes first: the target lets go of it.
    Late->Free();
    PumpMessages();
    // Without this the target would keep a pointer to a freed control and use it when it is freed
    // itself.
    EXPECT_EQ(T->Target(), nullptr);
    EXPECT_EQ(T->RegisteredWindow(), nullptr);
    T->Free();
}

}  // namespace

namespace {

// A drag source that lets the system's drag loop run one step, then drops.
class TDropAtOnce final : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID Riid, void** Obj) override {
        if (IsEqualIID(Riid, IID_IUnknown) || IsEqualIID(Riid, IID_IDropSource)) {
            *Obj = this;
            return S_OK;
        }
        *Obj = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The first two calls let the loop go on and the third orders the drop. The key state is
    // ignored, so no mouse button has to be held; Escape still cancels.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL Escape, DWORD) override {
        if (Escape || ++Steps > 50) return DRAGDROP_S_CANCEL;
        return Steps < 3 ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
    int Steps = 0;
};

// The whole way through OLE: the system's drag loop finds the registered panel under the
// pointer and drops there.
TEST_F(DropTarget, TheSystemsDragLoopDropsOnTheRegisteredPanel) {
    HWND Host = CreateWindowExA(0, "STATIC", "host", WS_POPUP, 10, 10, 400, 300, nullptr, nullptr, nullptr, nullptr);
    // The loop looks for the window under the pointer, so the host must be visible, but it need
    // not take the focus.
    ShowWindow(Host, SW_SHOWNOACTIVATE);
    Form->Panel->SetParent(nullptr);
    Form->Panel->SetParentWindow(Host);
    PumpMessages();
    POINT P{30, 40};
    ClientToScreen(Form->Panel->Handle(), &P);
    // DoDragDrop follows the real pointer, so it is moved there first. The host has no border and
    // stands at (10, 10), which puts client point (30, 40) at (40, 50) on the screen.
    SetCursorPos(P.x, P.y);
    TFileData Data(DropBlock({"C:\\pics\\photo.png"}, true));
    TDropAtOnce Source;
    DWORD Effect = DROPEFFECT_NONE;
    // This blocks until the source answers with drop or cancel, and calls the registered target
    // from inside.
    const HRESULT Hr = DoDragDrop(&Data, &Source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &Effect);
    EXPECT_EQ(Hr, DRAGDROP_S_DROP);
    EXPECT_EQ(Effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(Editor.Drops, 1);
    EXPECT_EQ(Editor.Loaded, "C:\\pics\\photo.png");
    EXPECT_EQ(Editor.At, TPoint(30, 40));
    // The panel is taken back before the host goes, or its window would be destroyed along with
    // the host.
    Form->Panel->SetParentWindow(nullptr);
    Form->Panel->SetParent(Form);
    DestroyWindow(Host);
}

}  // namespace
