// Document tree owner; see XmlHandle.h.
#include "Core/XmlHandle.h"

#include "Core/XmlNode.h"

#include <cassert>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace
{
// Roots to the names their handles hold. Kept here rather than in every node:
// only roots are named, and documents are loaded on more than one thread.
std::mutex s_namesLock;

std::unordered_map<const CXmlNode*, std::string>& Names()
{
    // Never destroyed: static documents may be deleted after it would be.
    static auto* names = new std::unordered_map<const CXmlNode*, std::string>;
    return *names;
}

void Remember(const CXmlNode* root, const std::string& name)
{
    if (!root)
        return;
    std::lock_guard<std::mutex> hold(s_namesLock);
    if (name.empty())
        Names().erase(root);
    else
        Names()[root] = name;
}
} // namespace

std::string CXmlHandle::NameOf(const CXmlNode* root)
{
    std::lock_guard<std::mutex> hold(s_namesLock);
    const auto found = Names().find(root);
    return found == Names().end() ? std::string() : found->second;
}

void CXmlHandle::Forget(const CXmlNode* root)
{
    std::lock_guard<std::mutex> hold(s_namesLock);
    Names().erase(root);
}

CXmlHandle::CXmlHandle(CXmlHandle&& other) noexcept
    : m_root(other.m_root), m_name(std::move(other.m_name))
{
    other.m_root = nullptr;
    other.m_name.clear();
}

CXmlHandle& CXmlHandle::operator=(CXmlHandle&& other) noexcept
{
    if (this != &other)
    {
        Reset(other.m_root, other.m_name);
        other.m_root = nullptr;
        other.m_name.clear();
    }
    return *this;
}

void CXmlHandle::Reset(CXmlNode* root, const std::string& name)
{
    assert(!root || !root->Parent());
    CXmlNode* old = m_root;
    m_root = root;
    m_name = name;
    if (old != root)
        delete old;
    Remember(root, name);
}

void CXmlHandle::Reset()
{
    Reset(new CXmlNode(), std::string());
}

void CXmlHandle::Release()
{
    CXmlNode* old = m_root;
    m_root = nullptr;
    m_name.clear();
    delete old;
}

CXmlNode* CXmlHandle::FindPath(const std::string& path) const
{
    return m_root ? m_root->FindPath(path) : nullptr;
}

bool CXmlHandle::HasAttribute(const std::string& path) const
{
    return m_root && m_root->HasAttribute(path);
}
