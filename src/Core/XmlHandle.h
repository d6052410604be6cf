// Owner of one XML document tree: its root node and the name it was loaded
// as. Deleting the handle (or Release) deletes the whole tree.
#pragma once

#include <string>

class CXmlNode;

class CXmlHandle
{
public:
    CXmlHandle() = default;
    ~CXmlHandle() { Release(); }
    CXmlHandle(CXmlHandle&& other) noexcept;
    CXmlHandle& operator=(CXmlHandle&& other) noexcept;
    CXmlHandle(const CXmlHandle&) = delete;
    CXmlHandle& operator=(const CXmlHandle&) = delete;

    CXmlNode* Root() const { return m_root; }
    const std::string& Name() const { return m_name; }

    // Takes ownership of `root` (a node without parent) and deletes the old tree.
    void Reset(CXmlNode* root, const std::string& name);
    // Deletes the tree and starts afresh with an empty, unnamed root.
    void Reset();
    // Deletes the tree; the handle is empty afterwards.
    void Release();

    // As CXmlNode::FindPath and CXmlNode::HasAttribute from the root; null and
    // false for an empty handle.
    CXmlNode* FindPath(const std::string& path) const;
    bool HasAttribute(const std::string& path) const;

    // The name the handle holding `root` gave it, so that whoever reads a
    // node can name its document in a line; empty for a tree no handle named.
    static std::string NameOf(const CXmlNode* root);
    // Forgets the name of a root that is being deleted.
    static void Forget(const CXmlNode* root);

private:
    CXmlNode* m_root = nullptr;
    std::string m_name;
};
