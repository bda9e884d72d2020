// Component model, events, lists, strings and streams.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "tests/vcl/TrickleStream.h"

namespace {

// ---------------------------------------------------------------------------------------
// Events

struct TSink : TObject {
    // Each handler leaves its own mark on these counters, so their values tell which method ran
    // and on which object.
    int A = 0, B = 0;
    void OnA(TObject*) { ++A; }
    void OnB(TObject*) { ++B; }
    virtual void OnVirtual(TObject*) { ++A; }
};

// Adds 10 to B where the base method adds 1 to A, so a call that missed the override would show in
// both counters.
struct TDerivedSink : TSink {
    void OnVirtual(TObject*) override { B += 10; }
};

TEST(Events, IdentityIsObjectAndMethod) {
    TSink S1, S2;
    TNotifyEvent E1(&S1, &TSink::OnA), E1b(&S1, &TSink::OnA), E2(&S2, &TSink::OnA), E3(&S1, &TSink::OnB);
    EXPECT_EQ(E1, E1b);
    EXPECT_NE(E1, E2);  // same method, other object
    EXPECT_NE(E1, E3);  // same object, other method
    TNotifyEvent Empty;
    EXPECT_FALSE(Empty);
    EXPECT_TRUE(Empty == nullptr);
    EXPECT_TRUE(E1 != nullptr);
    Empty(nullptr);  // calling an empty event does nothing
    E1(nullptr);
    E3(nullptr);
    EXPECT_EQ(S1.A, 1);
    EXPECT_EQ(S1.B, 1);
}

TEST(Events, VirtualMethodsDispatchOnTheObject) {
    TDerivedSink D;
    // The event is built from a base pointer and a base method, yet the call still goes through
    // the virtual table: B becomes 10 and A stays 0.
    TNotifyEvent E(static_cast<TSink*>(&D), &TSink::OnVirtual);
    E(nullptr);
    EXPECT_EQ(D.B, 10);
    EXPECT_EQ(D.A, 0);
}

// ---------------------------------------------------------------------------------------
// Components

std::vector<std::string> gLog;

// Records its loading and destruction in gLog, which the tests share and must clear before they
// compare it. It can also hold a reference to one other component and drops it when that component
// goes.
class TLogComponent : public TComponent {
public:
    TLogComponent(TComponent* AOwner, const char* Tag) : TComponent(AOwner), FTagName(Tag) {}
    ~TLogComponent() override { gLog.push_back("free " + FTagName); }
    void Loaded() override {
        // Read before the inherited call, because the loading flag is gone once loading has
        // finished.
        bool WasLoading = (ComponentState() & csLoading) != 0;
        TComponent::Loaded();
        gLog.push_back("loaded " + FTagName + (WasLoading ? " (was loading)" : ""));
    }
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        // Without this reset Ref would point to freed memory after the watched component is
        // destroyed.
        if (Operation == TOperation::opRemove && AComponent == Ref) Ref = nullptr;
    }
    void Watch(TComponent* C) {
        Ref = C;
        // Asking for the notification is what lets a component with a different owner hear of the
        // removal. A null argument only clears the reference.
        if (C) C->FreeNotification(this);
    }
    TComponent* Ref = nullptr;
    std::string FTagName;
};

class TBuiltRoot : public TLogComponent {
public:
    explicit TBuiltRoot(TComponent* AOwner) : TLogComponent(AOwner, "root") {}
    // Reading starts here and not in the constructor, because the object is complete by now and
    // the virtual BuildComponents reaches this class.
    void AfterConstruction() override { ReadComponents(); }

protected:
    void BuildComponents() override {
        auto* A = new TLogComponent(this, "a");
        gLog.push_back(std::string("building, a loading: ") + ((A->ComponentState() & csLoading) ? "yes" : "no"));
        // A component made by another component's code is not read: no Loaded for it.
        new TLogComponent(A, "a.child");
        // Freed while the build is still running, so it must also leave the set of components
        // waiting for Loaded; otherwise Loaded would be called on a dead object.
        auto* Doomed = new TLogComponent(this, "doomed");
        new TLogComponent(this, "b");
        Doomed->Free();
    }
};

TEST(Components, OwnerFreesOwnedComponentsLastFirst) {
    gLog.clear();
    auto* Root = new TLogComponent(nullptr, "root");
    new TLogComponent(Root, "1");
    auto* Two = new TLogComponent(Root, "2");
    new TLogComponent(Two, "2.1");
    // Only direct children count: "2.1" belongs to Two, so the root has two components and not
    // three.
    EXPECT_EQ(Root->ComponentCount(), 2);
    EXPECT_EQ(Two->Owner(), Root);
    Root->Free();
    // Each destructor body runs before the components it owns go; siblings go last first.
    EXPECT_EQ(gLog, (std::vector<std::string>{"free root", "free 2", "free 2.1", "free 1"}));
}

TEST(Components, ReadComponentsLoadsWhatTheBuildMadeInCreationOrder) {
    gLog.clear();
    auto* Root = New<TBuiltRoot>(nullptr);
    // The root is loaded before its children. Neither "a.child" nor "doomed" has a loaded entry.
    EXPECT_EQ(gLog, (std::vector<std::string>{"building, a loading: yes", "free doomed", "loaded root (was loading)",
                                              "loaded a (was loading)", "loaded b (was loading)"}));
    EXPECT_EQ(Root->ComponentState() & csLoading, 0u);
    Root->Free();
}

TEST(Components, FreeNotificationClearsReferencesToAFreedComponent) {
    auto* Owner1 = new TComponent(nullptr);
    auto* Owner2 = new TComponent(nullptr);
    auto* Target = new TLogComponent(Owner1, "target");
    auto* Watcher = new TLogComponent(Owner2, "watcher");  // another owner: only free notification tells it
    auto* Sibling = new TLogComponent(Owner1, "sibling");  // same owner
    Watcher->Watch(Target);
    Sibling->Watch(Target);
    EXPECT_TRUE(Target->ComponentState() & csFreeNotification);
    Target->Free();
    EXPECT_EQ(Watcher->Ref, nullptr);
    EXPECT_EQ(Sibling->Ref, nullptr);
    // Target was one of two components here, so a count of 1 shows that freeing it also took it
    // off its owner's list.
    EXPECT_EQ(Owner1->ComponentCount(), 1);
    // A watcher that goes first leaves no dangling link behind in the watched component.
    auto* T2 = new TLogComponent(nullptr, "t2");
    auto* W2 = new TLogComponent(nullptr, "w2");
    W2->Watch(T2);
    W2->Free();
    T2->Free();  // would touch the freed watcher if the link stayed
    Owner1->Free();
    Owner2->Free();
}

TEST(Components, NamesAreIdentifiersUniqueAmongTheOwnersComponents) {
    // The owner lives on the stack, and its destructor frees A and B, so the test does not free
    // them itself.
    TComponent Owner(nullptr);
    auto* A = new TComponent(&Owner);
    auto* B = new TComponent(&Owner);
    A->SetName("Wheel1");
    // Names are compared without regard to case, so "wheel1" clashes with "Wheel1". The next name
    // fails for another reason: an identifier cannot start with a digit.
    EXPECT_THROW(B->SetName("wheel1"), EComponentError);
    EXPECT_THROW(B->SetName("1Wheel"), EComponentError);
    B->SetName("Wheel2");
    EXPECT_EQ(Owner.FindComponent("WHEEL2"), B);
    EXPECT_EQ(Owner.FindComponent("none"), nullptr);
    A->SetTag(7);
    EXPECT_EQ(A->Tag(), 7);
}

TEST(Components, AssignBetweenUnrelatedClassesRaisesConvertError) {
    TStringList L;
    TComponent C(nullptr);
    try {
        L.Assign(&C);
        FAIL();
    } catch (const EConvertError& E) {
        // The message names the source class first and the target second.
        EXPECT_EQ(E.Message(), "Cannot assign a TComponent to a TStringList");
    }
}

// ---------------------------------------------------------------------------------------
// Lists and strings

TEST(Lists, IndexErrorsNameTheIndex) {
    TList L;
    int X = 1, Y = 2;
    L.Add(&X);
    L.Add(&Y);
    // The list is now null, X, Y, which puts Y at index 2. Pack then drops the null entry, and
    // Exchange brings Y to the front.
    L.Insert(0, nullptr);
    EXPECT_EQ(L.IndexOf(&Y), 2);
    L.Pack();
    EXPECT_EQ(L.Count(), 2);
    L.Exchange(0, 1);
    EXPECT_EQ(L.Items(0), &Y);
    try {
        // Two items are left, so 2 is the first index past the end.
        L.Items(2);
        FAIL();
    } catch (const EListError& E) {
        EXPECT_EQ(E.Message(), "List index out of bounds (2)");
    }
    EXPECT_THROW(L.Delete(-1), EListError);
}

TEST(Strings, StringListBasicsSortingAndDuplicates) {
    TStringList L;
    L.Add("b");
    L.Add("a");
    L.Add("c");
    EXPECT_EQ(L.IndexOf("A"), 1);  // not case-sensitive by default
    // Turning sorting on also reorders the strings already in the list.
    L.SetSorted(true);
    EXPECT_EQ(L.CommaText(), "a,b,c");
    // A sorted list chooses the positions itself, so inserting at a given index is refused.
    EXPECT_THROW(L.Insert(0, "x"), EStringListError);
    EXPECT_EQ(L.Add("b"), 1);  // dupIgnore: the existing index
    EXPECT_EQ(L.Count(), 3);
    L.SetDuplicates(TDuplicates::dupError);
    // "B" counts as a duplicate of "b" because comparison ignores case here as well.
    EXPECT_THROW(L.Add("B"), EStringListError);
    try {
        L.Strings(3);
        FAIL();
    } catch (const EStringListError& E) {
        EXPECT_EQ(E.Message(), "List index out of bounds (3)");
    }
}

TEST(Strings, TextCommaTextAndValues) {
    TStringList L;
    // CR LF, a lone LF and a lone CR each end a line. Reading the text back writes CR LF after
    // every line, the last one included.
    L.SetText("one\r\ntwo\nthree\rfour");
    EXPECT_EQ(L.Count(), 4);
    EXPECT_EQ(L.Text(), "one\r\ntwo\r\nthree\r\nfour\r\n");
    // The blank after a comma is skipped, a doubled quote inside quotes stands for one, and two
    // commas in a row give an empty item, which makes five items.
    L.SetCommaText("a, \"b c\",\"d\"\"e\",,f");
    EXPECT_EQ(L.Count(), 5);
    EXPECT_EQ(L.Strings(1), "b c");
    EXPECT_EQ(L.Strings(2), "d\"e");
    EXPECT_EQ(L.Strings(3), "");
    // Only items that need quotes get them back: here the one with a blank and the one with a
    // quote.
    EXPECT_EQ(L.CommaText(), "a,\"b c\",\"d\"\"e\",,f");
    L.Clear();
    L.Add("Width=10");
    // A name that is not there yet is added as a new line, and the lookup below finds it in
    // another case.
    L.SetValues("Height", "20");
    EXPECT_EQ(L.Values("height"), "20");
    EXPECT_EQ(L.Names(0), "Width");
    // Setting an empty value removes the whole line, so only the Height line remains.
    L.SetValues("Width", "");
    EXPECT_EQ(L.Count(), 1);
}

struct TChangeCounter : TObject {
    int Changing = 0, Changed = 0;
    void OnChanging(TObject*) { ++Changing; }
    void OnChanged(TObject*) { ++Changed; }
};

// The first Add raises one event of each kind. The two Adds between BeginUpdate and EndUpdate
// together raise one more of each, which makes both counters 2 and not 3.
TEST(Strings, ChangeEventsAreHeldBackDuringUpdates) {
    TStringList L;
    TChangeCounter C;
    L.OnChanging = TNotifyEvent(&C, &TChangeCounter::OnChanging);
    L.OnChange = TNotifyEvent(&C, &TChangeCounter::OnChanged);
    L.Add("x");
    EXPECT_EQ(C.Changed, 1);
    L.BeginUpdate();
    L.Add("y");
    L.Add("z");
    EXPECT_EQ(C.Changed, 1);
    L.EndUpdate();
    EXPECT_EQ(C.Changing, 2);
    EXPECT_EQ(C.Changed, 2);
}

// ---------------------------------------------------------------------------------------
// Streams


TEST(Streams, PartialWritesRaiseWriteError) {
    TTrickleStream S(2);
    S.FData.clear();
    // WriteBuffer is all or nothing for its caller: it raises when the stream accepts fewer bytes
    // than asked. A memory stream grows to take all four.
    EXPECT_THROW(S.WriteBuffer("abcd", 4), EWriteError);
    TMemoryStream M;
    EXPECT_NO_THROW(M.WriteBuffer("abcd", 4));
    EXPECT_EQ(M.Size(), 4);
}

TEST(Streams, MemoryStreamPositionSizeAndSeek) {
    TMemoryStream M;
    M.WriteBuffer("abcdef", 6);
    EXPECT_EQ(M.Position(), 6);
    // Two back from the end of six bytes is position 4, so the read returns "ef" and leaves the
    // position at 6, beyond the size set next.
    EXPECT_EQ(M.Seek(-2, TSeekOrigin::soEnd), 4);
    char C[2];
    M.ReadBuffer(C, 2);
    EXPECT_EQ(std::string(C, 2), "ef");
    M.SetSize(3);
    EXPECT_EQ(M.Position(), 3);  // the position follows a shrinking size
    M.SetPosition(10);           // beyond the end: reads nothing, a write extends
    EXPECT_EQ(M.Read(C, 1), 0);
    // One byte written at position 10 makes the size 11, not 4: the gap becomes part of the
    // stream.
    M.WriteBuffer("z", 1);
    EXPECT_EQ(M.Size(), 11);
    EXPECT_EQ(static_cast<char*>(M.Memory())[10], 'z');
    // A negative position can be set without an error, but reads and writes there transfer
    // nothing.
    M.SetPosition(-1);
    EXPECT_EQ(M.Read(C, 1), 0);
    EXPECT_EQ(M.Write("x", 1), 0);
    EXPECT_THROW(M.SetSize(-1), EStreamError);
    // Growth beyond what can exist fails cleanly and leaves the stream as it was.
    EXPECT_THROW(M.SetSize(INT64_MAX - 10), EOutOfMemory);
    EXPECT_EQ(M.Size(), 11);
}

TEST(Streams, CopyFromAndLoadFromStream) {
    TStringStream Src("hello world");
    TMemoryStream Dst;
    EXPECT_EQ(Dst.CopyFrom(&Src, 0), 11);  // 0: the whole source
    // The source now stands at 6 of 11, so exactly five bytes remain and the target grows from 11
    // to 16.
    Src.SetPosition(6);
    EXPECT_EQ(Dst.CopyFrom(&Src, 5), 5);
    EXPECT_EQ(Dst.Size(), 16);
    Src.SetPosition(8);
    // Only three bytes are left after position 8, so a request for ten raises instead of returning
    // a short count.
    EXPECT_THROW(Dst.CopyFrom(&Src, 10), EReadError);
    TMemoryStream Copy;
    // Dst stands behind its data here, so finding "hello world" at the front of the copy shows
    // that loading starts at the beginning of the source.
    Copy.LoadFromStream(&Dst);
    EXPECT_EQ(std::string(static_cast<char*>(Copy.Memory()), 11), "hello world");
}

}  // namespace
