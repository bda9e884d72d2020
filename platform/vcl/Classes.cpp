// TObject, TPersistent and TComponent: ownership, names, free notification and loading.
#include "platform/vcl/Classes.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

#include "platform/rtl/ScopeExit.h"

// ---------------------------------------------------------------------------------------
// TObject

TObject::~TObject() = default;

std::string TObject::ClassName() const {
    const char* Mangled = typeid(*this).name();
    int Status = 0;
    char* Demangled = abi::__cxa_demangle(Mangled, nullptr, nullptr, &Status);
    std::string Name = (Status == 0 && Demangled) ? Demangled : Mangled;
    std::free(Demangled);
    // Drop template arguments and namespaces: "pixtone::TFoo<int>" -> "TFoo".
    size_t Angle = Name.find('<');
    if (Angle != std::string::npos) Name.erase(Angle);
    size_t Colon = Name.rfind("::");
    if (Colon != std::string::npos) Name.erase(0, Colon + 2);
    return Name;
}

bool TObject::ClassNameIs(std::string_view Name) const { return SameText(ClassName(), Name); }

void TObject::Free() {
    BeforeDestruction();
    delete this;
}

void FreeObject(TObject* Obj) {
    if (Obj) Obj->Free();
}

// ---------------------------------------------------------------------------------------
// TPersistent

void TPersistent::Assign(TPersistent* Source) {
    if (Source) Source->AssignTo(this);
    else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
    std::string SourceName = Source ? Source->ClassName() : std::string("nil");
    throw EConvertError(Format("Cannot assign a %s to a %s", SourceName, ClassName()));
}

// ---------------------------------------------------------------------------------------
// TWeakLink

void TWeakLink::Attach(TComponent* Target) {
    FTarget = Target;
    if (!Target) return;
    FPrev = nullptr;
    FNext = Target->FWeakLinks;
    if (FNext) FNext->FPrev = this;
    Target->FWeakLinks = this;
}

void TWeakLink::Detach() {
    if (!FTarget) return;
    if (FPrev) FPrev->FNext = FNext;
    else FTarget->FWeakLinks = FNext;
    if (FNext) FNext->FPrev = FPrev;
    FTarget = nullptr;
    FPrev = FNext = nullptr;
}

// ---------------------------------------------------------------------------------------
// Reading: the components made while a root builds its components are loaded with it.

namespace {

struct TReadScope {
    TComponent* Root;
    std::vector<TComponent*> Loaded;  // entries of freed components become nullptr
    bool Building;
};

// Innermost last. User-interface thread only, like every component.
std::vector<TReadScope*>& ReadScopes() {
    static std::vector<TReadScope*> Scopes;
    return Scopes;
}

bool IsIdent(const std::string& S) {
    if (S.empty()) return false;
    auto Alpha = [](char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_'; };
    if (!Alpha(S[0])) return false;
    for (char C : S)
        if (!Alpha(C) && !(C >= '0' && C <= '9')) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// TComponent

TComponent::TComponent(TComponent* AOwner) {
    if (AOwner) AOwner->InsertComponent(this);
    auto& Scopes = ReadScopes();
    if (!Scopes.empty()) {
        TReadScope* S = Scopes.back();
        if (S->Building && AOwner == S->Root) {
            FComponentState |= csLoading;
            S->Loaded.push_back(this);
        }
    }
}

void TComponent::BeforeDestruction() {
    if ((FComponentState & csDestroying) == 0) Destroying();
}

TComponent::~TComponent() {
    // Weak references read nullptr from here on.
    while (TWeakLink* L = FWeakLinks) {
        FWeakLinks = L->FNext;
        L->FTarget = nullptr;
        L->FPrev = L->FNext = nullptr;
    }
    Destroying();
    for (TReadScope* S : ReadScopes())
        for (TComponent*& C : S->Loaded)
            if (C == this) C = nullptr;
    // Everyone holding a reference to this component lets go of it.
    while (!FFreeNotifies.empty()) {
        TComponent* C = FFreeNotifies.back();
        FFreeNotifies.pop_back();
        C->RemoveNotification(this);
        C->Notification(this, TOperation::opRemove);
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
    if (Index < 0 || Index >= ComponentCount()) throw EListError(Format("List index out of bounds (%d)", Index));
    return FComponents[Index];
}

int TComponent::ComponentIndex() const {
    if (!FOwner) return -1;
    auto& L = FOwner->FComponents;
    auto It = std::find(L.begin(), L.end(), this);
    return It == L.end() ? -1 : static_cast<int>(It - L.begin());
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
    if (AName.empty()) return nullptr;
    for (TComponent* C : FComponents)
        if (SameText(C->FName, AName)) return C;
    return nullptr;
}

void TComponent::SetName(const std::string& NewName) {
    if (FName == NewName) return;
    if (!NewName.empty() && !IsIdent(NewName))
        throw EComponentError(Format("'%s' is not a valid component name", NewName));
    if (!NewName.empty() && FOwner) {
        TComponent* Other = FOwner->FindComponent(NewName);
        if (Other && Other != this) throw EComponentError(Format("A component named %s already exists", NewName));
    }
    FName = NewName;
}

void TComponent::Insert(TComponent* AComponent) {
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
    AComponent->FOwner = nullptr;
    auto It = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (It != FComponents.end()) FComponents.erase(It);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner == this) return;
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    if (!AComponent->FName.empty()) {
        TComponent* Other = FindComponent(AComponent->FName);
        if (Other) throw EComponentError(Format("A component named %s already exists", AComponent->FName));
    }
    Insert(AComponent);
    Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
    if (!AComponent || AComponent->FOwner != this) return;
    Notification(AComponent, TOperation::opRemove);
    Remove(AComponent);
}

void TComponent::DestroyComponents() {
    while (!FComponents.empty()) {
        TComponent* Instance = FComponents.back();
        // A component that others watch tells them on the way out; the rest simply go.
        if (Instance->FComponentState & csFreeNotification) RemoveComponent(Instance);
        else Remove(Instance);
        FreeObject(Instance);
    }
}

void TComponent::Destroying() {
    if (FComponentState & csDestroying) return;
    FComponentState |= csDestroying;
    for (TComponent* C : FComponents) C->Destroying();
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (!AComponent || AComponent == this) return;
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
        FFreeNotifies.push_back(AComponent);
    if (std::find(AComponent->FFreeNotifies.begin(), AComponent->FFreeNotifies.end(), this) ==
        AComponent->FFreeNotifies.end())
        AComponent->FFreeNotifies.push_back(this);
    FComponentState |= csFreeNotification;
}

void TComponent::RemoveNotification(TComponent* AComponent) {
    auto It = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (It != FFreeNotifies.end()) FFreeNotifies.erase(It);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    if (!AComponent) return;
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == TOperation::opRemove && AComponent) RemoveFreeNotification(AComponent);
    // Owned components may hold references too. Index loop: a handler may change the list.
    for (size_t I = 0; I < FComponents.size(); ++I) FComponents[I]->Notification(AComponent, Operation);
}

void TComponent::Loaded() { FComponentState &= ~csLoading; }

void TComponent::ReadComponents() {
    TReadScope Scope{this, {this}, true};
    auto& Scopes = ReadScopes();
    Scopes.push_back(&Scope);
    TScopeExit Pop([&] { Scopes.erase(std::find(Scopes.begin(), Scopes.end(), &Scope)); });
    FComponentState |= csLoading;
    try {
        BuildComponents();
    } catch (...) {
        for (TComponent* C : Scope.Loaded)
            if (C) C->FComponentState &= ~csLoading;
        throw;
    }
    Scope.Building = false;
    // Entries of components freed meanwhile are cleared by their destructors.
    for (size_t I = 0; I < Scope.Loaded.size(); ++I)
        if (TComponent* C = Scope.Loaded[I]) C->Loaded();
}
