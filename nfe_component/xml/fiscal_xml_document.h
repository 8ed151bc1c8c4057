// DOM over libxml2: TFiscalXmlDocument owns one libxml2 document and the
// wrapper of its root element; each TFiscalXmlNode owns its child, attribute
// and namespace wrappers and its libxml2 node. Parsing never loads external
// DTDs or entities and never touches the network.
// Nodes must not outlive their document. A document and its nodes belong to
// one thread; different documents may be used on different threads.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_component/xml/exceptions.h"

namespace nfe {

class TFiscalXmlDocument;
class TFiscalXmlNode;

// An attribute of an element. Owned by the element's attribute list.
class TFiscalXmlAttribute {
 public:
  TFiscalXmlAttribute(TFiscalXmlNode* node, xmlAttrPtr attribute)
      : node_(node), attribute_(attribute) {}
  TFiscalXmlAttribute(const TFiscalXmlAttribute&) = delete;
  TFiscalXmlAttribute& operator=(const TFiscalXmlAttribute&) = delete;

  std::string GetName() const;
  // The value read back from the element by name (without namespace).
  std::string GetContent() const;
  TFiscalXmlNode* Node() const { return node_; }

 private:
  TFiscalXmlNode* node_;
  xmlAttrPtr attribute_;
};

// A namespace declared on an element. Owned by the element's namespace list.
class TFiscalXmlNamespace {
 public:
  TFiscalXmlNamespace(TFiscalXmlNode* node, xmlNsPtr ns) : node_(node), ns_(ns) {}
  TFiscalXmlNamespace(const TFiscalXmlNamespace&) = delete;
  TFiscalXmlNamespace& operator=(const TFiscalXmlNamespace&) = delete;

  std::string GetPrefix() const;
  std::string GetURI() const;
  TFiscalXmlNode* Node() const { return node_; }

 private:
  TFiscalXmlNode* node_;
  xmlNsPtr ns_;
};

// The children of an element in document order (every node kind: elements,
// text, CDATA, comments). Owns the wrappers.
class TFiscalXMLNodeList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  // Requires: 0 <= index < Count().
  TFiscalXmlNode* GetItem(int index) const { return items_[static_cast<size_t>(index)].get(); }
  TFiscalXmlNode* Add(std::unique_ptr<TFiscalXmlNode> node);
  // The first child whose GetName equals name exactly; nullptr when none.
  TFiscalXmlNode* Find(std::string_view name) const;
  std::vector<TFiscalXmlNode*> FindAll(std::string_view name) const;
  // As Find/FindAll, comparing the name without its namespace prefix.
  TFiscalXmlNode* FindAnyNs(std::string_view name) const;
  std::vector<TFiscalXmlNode*> FindAllAnyNs(std::string_view name) const;

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  void Clear();

 private:
  std::vector<std::unique_ptr<TFiscalXmlNode>> items_;
};

class TFiscalXMLAttributeList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TFiscalXmlAttribute* GetItem(int index) const {
    return items_[static_cast<size_t>(index)].get();
  }
  TFiscalXmlAttribute* Add(std::unique_ptr<TFiscalXmlAttribute> attribute);
  // The first attribute whose GetName equals name; nullptr when none.
  TFiscalXmlAttribute* Find(std::string_view name) const;
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TFiscalXmlAttribute>> items_;
};

class TFiscalXMLNamespaceList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TFiscalXmlNamespace* GetItem(int index) const {
    return items_[static_cast<size_t>(index)].get();
  }
  TFiscalXmlNamespace* Add(std::unique_ptr<TFiscalXmlNamespace> ns);
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TFiscalXmlNamespace>> items_;
};

// One libxml2 node (usually an element). Destroying the wrapper frees its
// subtree wrappers, unlinks the node from its parent and frees it.
class TFiscalXmlNode {
 public:
  // Wraps `element` and, at once, its whole subtree.
  // Throws: EFiscalXmlException "XmlDocument não pode ser nulo." /
  // "XmlNode não pode ser nulo.".
  TFiscalXmlNode(TFiscalXmlDocument* document, xmlNodePtr element);
  ~TFiscalXmlNode();
  TFiscalXmlNode(const TFiscalXmlNode&) = delete;
  TFiscalXmlNode& operator=(const TFiscalXmlNode&) = delete;

  // The name as libxml2 stores it (parsed: without prefix; created: as given).
  std::string GetName() const;
  // The name without everything up to and including the first ":".
  std::string GetLocalName() const;
  // Text content of the node and all its descendants (UTF-8).
  std::string GetContent() const;
  // A text holding "<![CDATA[...]]>" adds a CDATA child with the inner text;
  // any other text is appended as (escaped) text content.
  void SetContent(std::string_view text);
  // The node and its subtree as XML text, unformatted (UTF-8).
  std::string GetOuterXml() const;

  // Adds `node` as the last child; returns it (nullptr when node is null).
  TFiscalXmlNode* AppendChild(std::unique_ptr<TFiscalXmlNode> node);
  // CreateElement on this node's document, then AppendChild.
  TFiscalXmlNode* AddChild(std::string_view name, std::string_view namespaceURI = {},
                           std::string_view prefix = {});
  // Sets (or changes) an attribute. Throws: EFiscalXmlException
  // "Erro ao adicionar atributo".
  void SetAttribute(std::string_view name, std::string_view value);
  // Declares a namespace on this element (its own namespace is unchanged).
  // Throws: EFiscalXmlException "Erro Namespace não pode ser vazio ou nulo"
  // for a blank URI, "Erro ao adicionar namespace" when libxml2 refuses.
  void SetNamespace(std::string_view namespaceURI, std::string_view prefix = {});

  TFiscalXMLNodeList& Children() { return children_; }
  const TFiscalXMLNodeList& Children() const { return children_; }
  TFiscalXMLAttributeList& Attributes() { return attributes_; }
  const TFiscalXMLAttributeList& Attributes() const { return attributes_; }
  TFiscalXMLNamespaceList& Namespaces() { return namespaces_; }
  const TFiscalXMLNamespaceList& Namespaces() const { return namespaces_; }

  TFiscalXmlDocument* Document() const { return document_; }
  xmlNodePtr XmlNode() const { return node_; }

 private:
  friend class TFiscalXmlDocument;
  // Moves the wrappers of this subtree to `document`.
  void Rebind(TFiscalXmlDocument* document);

  TFiscalXmlDocument* document_;
  xmlNodePtr node_;
  TFiscalXMLNamespaceList namespaces_;
  TFiscalXMLNodeList children_;
  TFiscalXMLAttributeList attributes_;
};

class TFiscalXmlDocument {
 public:
  // libxml2 save flags (xmlSaveOption values), combined by OR.
  static constexpr int kSaveFormat = 1;
  static constexpr int kSaveNoDecl = 2;
  static constexpr int kSaveNoEmpty = 4;
  static constexpr int kSaveAsXml = 32;

  // A document of version "1.0"; with a root element `rootName` (declaring
  // namespaceURI with prefix on it) when rootName is not empty.
  explicit TFiscalXmlDocument(std::string_view rootName = {}, std::string_view namespaceURI = {},
                              std::string_view prefix = {});
  ~TFiscalXmlDocument();
  TFiscalXmlDocument(const TFiscalXmlDocument&) = delete;
  TFiscalXmlDocument& operator=(const TFiscalXmlDocument&) = delete;

  // The root element's wrapper, or nullptr.
  TFiscalXmlNode* Root() const { return root_.get(); }
  int SaveOptions() const { return saveOptions_; }
  void SetSaveOptions(int options) { saveOptions_ = options; }

  // A new, unattached element of this document (declaring namespaceURI when
  // given). Attach it with AppendChild or SetRoot.
  // Throws: EFiscalXmlException "XmlNode não pode ser nulo." when libxml2
  // cannot create it.
  std::unique_ptr<TFiscalXmlNode> CreateElement(std::string_view name,
                                                std::string_view namespaceURI = {},
                                                std::string_view prefix = {});
  // A new, unattached CDATA node holding `text`.
  std::unique_ptr<TFiscalXmlNode> CreateCDATA(std::string_view text);
  // Frees the current root (wrapper and element) and makes `node` the root.
  TFiscalXmlNode* SetRoot(std::unique_ptr<TFiscalXmlNode> node);
  // Frees the root (wrapper and element).
  void ClearRoot();

  // Parses `text` (UTF-8 XML). On failure throws EFiscalXmlException with the
  // parser's message and keeps the previous contents; on success replaces
  // the document and wraps the new root.
  void LoadFromXml(std::string_view text);
  // Serialises the document as UTF-8 with SaveOptions.
  // Throws: EFiscalXmlException when libxml2 cannot save it.
  std::string SaveToXml() const;

  xmlDocPtr XmlDoc() const { return doc_; }

 private:
  xmlDocPtr doc_ = nullptr;
  std::unique_ptr<TFiscalXmlNode> root_;
  int saveOptions_ = kSaveFormat | kSaveAsXml;
};

// Initialises libxml2 once per process (thread-safe; called by every
// document constructor).
void InicializarLibXml2();

}  // namespace nfe
