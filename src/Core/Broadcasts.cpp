/*
 * Keeps one list per notification interface; constructing a member appends it there, and a
 * broadcast calls one handler on the members in turn.
 */
#include "Core/Broadcasts.h"

// The lists are function-local statics so members built by other files' static
// initialisers find them ready.
CLinkList& CResizes::List()
{
    static CLinkList list;
    return list;
}

CLinkList& CShutdown::List()
{
    static CLinkList list;
    return list;
}

CLinkList& CTranslates::List()
{
    static CLinkList list;
    return list;
}

// List() finishes building the list before the member is complete, so at exit a static member is
// destroyed before its list.
CResizes::CResizes() : CBroadcastMember(List()) {}
CShutdown::CShutdown() : CBroadcastMember(List()) {}
CTranslates::CTranslates() : CBroadcastMember(List()) {}

void CResizes::BroadcastResize()
{
    Walk<CResizes>(List(), [](CResizes* r) { r->OnResize(); });
}

void CResizes::BroadcastViewChanged()
{
    Walk<CResizes>(List(), [](CResizes* r) { r->OnViewChanged(); });
}

void CResizes::BroadcastOrientation()
{
    Walk<CResizes>(List(), [](CResizes* r) { r->OnOrientation(); });
}

void CShutdown::BroadcastShutdown()
{
    // A member built inside a handler joins the tail, so this same walk still reaches it.
    Walk<CShutdown>(List(), [](CShutdown* s) { s->OnShutdown(); });
}

void CTranslates::NotifyKey(const std::string& key)
{
    Walk<CTranslates>(List(), [&key](CTranslates* t) {
        // Tested at each member's turn, so keys added by earlier handlers count.
        if (t->HasKey(key))
            t->OnTextChanged(key);
    });
}
