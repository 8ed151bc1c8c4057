// The declared shape of one Omie SOAP port: its service path, operations and
// message classes, each class a list of fields in XML child order with a kind
// and a required mark. Every port is one name scope: two ports may declare
// classes of the same name with different fields. A schema is built once from
// its declaration text and only read afterwards, so threads may share it.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace shared::omie {

// The public host every type namespace, header namespace and default
// service address is made of.
inline constexpr const char* kOmieApiHost = "app.omie.com.br";

// A broken declaration or a field looked up under the wrong name or kind: a
// programming error, never a peer's fault.
class ESoapSchema : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

enum class FieldKind {
  kText,     // element text, UTF-8
  kInt64,    // decimal digits
  kDecimal,  // a number kept as the text it is written with
  kFlag,     // an XML-schema boolean
  kObject,   // a nested message of class `typeName`
  kList,     // one child element per item, each of class `typeName`
};

struct FieldDef {
  std::string name;
  FieldKind kind = FieldKind::kText;
  bool required = false;
  std::string typeName;  // class of a nested object or of a list's items
};

struct ClassDef {
  std::string name;
  std::vector<FieldDef> fields;

  // The field's position, or -1 when the class has none of that name.
  int FieldIndex(std::string_view fieldName) const;
};

// One of the unit's two credential-header classes: its class name and the
// header name it is registered under, in the unit's header namespace. These
// classes are declared and registered only; no request carries them (the
// credentials travel in the client's own header elements, soap_envelope.h).
struct HeaderClassDef {
  std::string name;
  std::string xmlName;
};

struct OperationDef {
  std::string name;
  std::string requestClass;
  std::string replyClass;
};

class PortSchema {
 public:
  // Reads a declaration:
  //   port <unit> <port type> <service path>
  //   list <xml name> <item class>
  //   class <name>
  //     <field> text|int64|decimal|flag|<class>|list:<class> [req]
  //   op <operation> <request class> <reply class>
  //   header <class> <header name>
  // Blank lines and lines starting with '#' are skipped. Throws ESoapSchema
  // when the text is malformed or names a class it does not declare.
  static PortSchema Parse(std::string_view declaration);

  const std::string& Unit() const { return unit_; }
  const std::string& PortType() const { return portType_; }
  const std::string& ServicePath() const { return servicePath_; }
  // "http://" + host + path + "?WSDL": the namespace of the wrapper element
  // and the prefix of the SOAPAction.
  std::string TypeNamespace() const;
  // "http://" + host + path: where the unit's own header classes live.
  std::string HeaderNamespace() const;

  // The class, or throws ESoapSchema.
  const ClassDef& Class(std::string_view name) const;
  bool HasClass(std::string_view name) const;
  // The operation, or throws ESoapSchema.
  const OperationDef& Operation(std::string_view name) const;
  const std::vector<OperationDef>& Operations() const { return operations_; }
  // Classes and list types in declaration order.
  const std::vector<std::string>& RegistrationOrder() const { return order_; }
  // The unit's credential-header classes, key first, in declaration order.
  const std::vector<HeaderClassDef>& HeaderClasses() const { return headers_; }
  // XML names of the list types, with their item classes.
  const std::map<std::string, std::string, std::less<>>& ListTypes() const { return listTypes_; }

 private:
  std::string unit_;
  std::string portType_;
  std::string servicePath_;
  std::map<std::string, ClassDef, std::less<>> classes_;
  std::vector<OperationDef> operations_;
  std::vector<HeaderClassDef> headers_;
  std::vector<std::string> order_;
  std::map<std::string, std::string, std::less<>> listTypes_;
};

}  // namespace shared::omie
