// Document tree owner; see XmlHandle.h.
#include "Core/XmlHandle.h"

#include "Core/XmlNode.h"

#include <cassert>
#include <utility>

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
