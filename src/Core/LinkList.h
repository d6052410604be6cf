// Intrusive doubly linked list. Links live inside their owners, so joining or
// leaving a list never allocates; registries and watcher lists are built on it.
#pragma once

class CLink
{
public:
    CLink() = default;
    ~CLink() { Unlink(); }

    // A link belongs to the object that embeds it; it is never copied along.
    CLink(const CLink&) = delete;
    CLink& operator=(const CLink&) = delete;

    void SetTarget(void* payload) { m_payload = payload; }
    void* Target() const { return m_payload; }
    CLink* Next() const { return m_next; }
    bool IsLinked() const { return m_next != nullptr; }

    void Unlink()
    {
        if (!m_next)
            return;
        m_next->m_pprev = m_pprev;
        *m_pprev = m_next;
        m_next = nullptr;
        m_pprev = nullptr;
    }

    static void UnlinkAt(CLink* link)
    {
        if (link)
            link->Unlink();
    }

private:
    friend class CLinkList;
    CLink* m_next = nullptr;
    CLink** m_pprev = nullptr; // the previous link's m_next field
    void* m_payload = nullptr;
};

class CLinkList
{
public:
    CLinkList()
    {
        m_head.m_next = &m_end;
        m_end.m_pprev = &m_head.m_next;
    }
    ~CLinkList()
    {
        Clear();
        // The sentinels are not members; keep their destructors from unlinking.
        m_head.m_next = nullptr;
        m_end.m_pprev = nullptr;
    }

    CLinkList(const CLinkList&) = delete;
    CLinkList& operator=(const CLinkList&) = delete;

    void PushBack(CLink* link)
    {
        link->Unlink();
        link->m_next = &m_end;
        link->m_pprev = m_end.m_pprev;
        *m_end.m_pprev = link;
        m_end.m_pprev = &link->m_next;
    }

    // Puts `link` right behind `pos`, a member of this list.
    void InsertAfter(CLink* pos, CLink* link)
    {
        link->Unlink();
        link->m_next = pos->m_next;
        link->m_pprev = &pos->m_next;
        pos->m_next->m_pprev = &link->m_next;
        pos->m_next = link;
    }

    bool IsEmpty() const { return m_head.m_next == &m_end; }

    // First member, or null when empty.
    CLink* First() const { return IsEmpty() ? nullptr : m_head.m_next; }

    // The member after `link`, or null when `link` is the last one.
    CLink* After(const CLink* link) const { return link->m_next == &m_end ? nullptr : link->m_next; }

    int Count() const
    {
        int n = 0;
        for (const CLink* l = m_head.m_next; l != &m_end; l = l->m_next)
            ++n;
        return n;
    }

    // Detaches every member, leaving each with null neighbours but its payload.
    void Clear()
    {
        CLink* l = m_head.m_next;
        while (l != &m_end)
        {
            CLink* next = l->m_next;
            l->m_next = nullptr;
            l->m_pprev = nullptr;
            l = next;
        }
        m_head.m_next = &m_end;
        m_end.m_pprev = &m_head.m_next;
    }

private:
    CLink m_head;
    CLink m_end;
};
