// Menus built from string lists, and the kit buttons' pop-ups of the kit's menus.
#include "controls/MyTransBtnButtons.h"
#include "controls/QuickPopup.h"

namespace pixtone {

void SplitMenuPath(const std::string& S, std::string& Name, std::string& Path) {
    Path.clear();
    Name = S;
    const size_t L = MenuPathDelimiter.size();
    if (L == 0) return;
    for (;;) {
        const size_t p = Name.find(MenuPathDelimiter);
        if (p == std::string::npos) break;
        Path += Name.substr(0, p + L);
        Name.erase(0, p + L);
    }
}

namespace {

TMenuItem* FindPathItem(TMenuItem* Parent, int Start, const std::string& Name) {
    for (int i = std::max(Start, 0); i < Parent->Count(); ++i) {
        TMenuItem* c = Parent->Items(i);
        if (c->Caption() == Name && c->Count() > 0) return c;
    }
    return nullptr;
}

TMenuItem* WalkMenuPath(TMenuItem* Parent, int Start, std::string Path, int& InsertIndex) {
    const size_t L = MenuPathDelimiter.size();
    const size_t p = L ? Path.find(MenuPathDelimiter) : std::string::npos;
    if (p == std::string::npos || p == 0) {
        InsertIndex = Parent->Count();
        return Parent;
    }
    const std::string name = Path.substr(0, p);
    Path.erase(0, p + L);
    TMenuItem* sub = FindPathItem(Parent, Start, name);
    if (!sub) {
        auto* q = new TQuickMenuItem(nullptr);
        q->Flags = qmfNormalCaption;
        q->SetCaption(name);
        // New submenus go in front of the plain entries that follow them.
        int at = std::min(std::max(Start, 0), Parent->Count());
        while (at < Parent->Count() && Parent->Items(at)->Count() > 0) ++at;
        Parent->Insert(at, q);
        sub = q;
    }
    return WalkMenuPath(sub, 0, Path, InsertIndex);
}

bool IsDefaultCaption(const std::string& S) {
    if (S.size() != 7) return false;
    static const char kWord[] = "DEFAULT";
    for (size_t i = 0; i < 7; ++i) {
        char c = S[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kWord[i]) return false;
    }
    return true;
}

}  // namespace

TMenuItem* FindOrCreatePath(TMenuItem* Root, const std::string& Path, int Start, int& InsertIndex, int) {
    // Every section mode makes folders submenus; the system passes only 0.
    return WalkMenuPath(Root, Start, Path, InsertIndex);
}

void BuildMenuFromStrings(TMenuItem* Parent, TStrings* Strings, int SectionMode, TMenuItemCreated ItemCreated,
                          TNotifyEvent OnClick, int TagBase) {
    if (!Parent || !Strings) return;
    const int start = Parent->Count();
    TMenuItem* target = Parent;
    int insertIndex = start;
    std::string lastPath;
    for (int i = 0; i < Strings->Count(); ++i) {
        std::string name, path;
        SplitMenuPath(Strings->Strings(i), name, path);
        auto* item = new TQuickMenuItem(nullptr);
        try {
            item->SetCaption(name);
            item->SetDefault(IsDefaultCaption(name));
            if (!item->IsLine()) item->Flags |= qmfNormalCaption;
            item->SetTag(TagBase + i);
            item->OnClick = OnClick;
            if (ItemCreated) ItemCreated(item);
            if (path != lastPath) {
                target = FindOrCreatePath(Parent, path, start, insertIndex, SectionMode);
                lastPath = path;
            }
            target->Insert(std::min(insertIndex, target->Count()), item);
        } catch (...) {
            if (!item->Parent()) item->Free();
            throw;
        }
        ++insertIndex;
    }
}

TButtonPopupScope::TButtonPopupScope(TCustomQuickBtn* Button, TPopupMenu* Menu)
    : FMenu(dynamic_cast<TQuickPopupMenu*>(Menu)), FButton(Button) {
    if (!Button || !FMenu) return;
    FActive = true;
    FAlign = FMenu->PopupAlign;
    FOpen = FMenu->OnOpenWindow;
    FMenu->PopupAlign = Button->PopupAlign;
    if (Button->Options() & tbOwnPopupProp)
        FMenu->OnOpenWindow = TOnOpenWindow(this, &TButtonPopupScope::PopupWindowOpened);
}

TButtonPopupScope::~TButtonPopupScope() {
    if (!FActive || !FMenu) return;
    FMenu->PopupAlign = FAlign;
    FMenu->OnOpenWindow = FOpen;
}

void TButtonPopupScope::PopupWindowOpened(TObject*, TQuickPopupMenuWindow* Window) {
    if (Window && FButton) Window->Prop->Colorize(FButton->Color());
}

}  // namespace pixtone
