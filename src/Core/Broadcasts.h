// Program-wide notifications that objects hear by deriving an interface:
// CResizes (screen size, view or orientation changed), CShutdown (the game is
// ending) and CTranslates (a dictionary text the object shows has changed).
// Each interface joins its list when constructed and leaves it when destroyed;
// broadcasts walk the list in construction order.
#pragma once

#include "Core/LinkList.h"
#include "Core/WeakPtr.h"

#include <set>
#include <string>

// Members of one broadcast list. A member may destroy any member, itself
// included, from its handler.
class CBroadcastMember
{
protected:
    explicit CBroadcastMember(CLinkList& list) { m_link.SetTarget(this); list.PushBack(&m_link); }
    CBroadcastMember(const CBroadcastMember&) = delete;
    CBroadcastMember& operator=(const CBroadcastMember&) = delete;
    ~CBroadcastMember() = default;

    // Calls `call` on every member of `list`. A bookmark link (with no payload)
    // sits behind the member being called, so members that die during the
    // call, the called one included, are skipped and never touched.
    template <class T, class Call>
    static void Walk(CLinkList& list, Call call)
    {
        CLink bookmark;
        for (CLink* link = list.First(); link;)
        {
            if (!link->Target())
            {
                link = list.After(link); // another walk's bookmark
                continue;
            }
            list.InsertAfter(link, &bookmark);
            call(static_cast<T*>(static_cast<CBroadcastMember*>(link->Target())));
            link = list.After(&bookmark);
            bookmark.Unlink();
        }
    }

    CLink m_link;
};

class CResizes : public CBroadcastMember
{
public:
    CResizes();
    virtual ~CResizes() = default;

    // Before a video-mode change: drop size-dependent graphics objects.
    virtual void OnResize() {}
    // After a new view has been applied.
    virtual void OnViewChanged() {}
    // When a screen rotation has finished.
    virtual void OnOrientation() {}

    static void BroadcastResize();
    static void BroadcastViewChanged();
    static void BroadcastOrientation();

private:
    static CLinkList& List();
};

class CShutdown : public CBroadcastMember
{
public:
    CShutdown();
    virtual ~CShutdown() = default;

    virtual void OnShutdown() = 0;

    static void BroadcastShutdown();

private:
    static CLinkList& List();
};

class CTranslates : public CBroadcastMember, public CWatched
{
public:
    CTranslates();
    virtual ~CTranslates() = default;

    virtual void OnTextChanged(const std::string& key) = 0;

    void AddKey(const std::string& key) { m_keys.insert(key); }
    bool HasKey(const std::string& key) const { return m_keys.count(key) != 0; }

    // Tells every translator that showed `key`, in construction order.
    static void NotifyKey(const std::string& key);

    // Makes a translator the dictionary's current one: every key looked up
    // until ClearCurrent is recorded on it.
    static void SetCurrent(CTranslates* translator);
    static void ClearCurrent();

private:
    static CLinkList& List();
    std::set<std::string> m_keys;
};
