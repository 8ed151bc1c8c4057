/*
 * Parses the line-based declaration of a port into classes, list types, headers and operations,
 * and answers lookups by name. Parse makes one pass over the lines, with the current class
 * receiving the indented field lines, and then checks that every class name used is declared. The
 * lookups return references into the schema, so they last only as long as it does.
 */
#include "shared/omie/soap_schema.h"

#include <sstream>

namespace shared::omie {

namespace {

// Splitting on any run of blanks loses the indentation, which is why Parse looks at the raw line
// for it.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

[[noreturn]] void Fail(int lineNumber, const std::string& what) {
  throw ESoapSchema("SOAP port declaration, line " + std::to_string(lineNumber) + ": " + what);
}

}  // namespace

// A linear, case-sensitive search. The position is also the slot number in SoapMessage, so a
// class's fields must not change once messages of it exist.
int ClassDef::FieldIndex(std::string_view fieldName) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == fieldName) return static_cast<int>(i);
  }
  return -1;
}

PortSchema PortSchema::Parse(std::string_view declaration) {
  PortSchema schema;
  ClassDef* current = nullptr;
  std::istringstream in{std::string(declaration)};
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const std::vector<std::string> w = Words(line);
    // A line of blanks yields no words and is skipped here, which also makes line[0] below valid.
    if (w.empty() || w[0][0] == '#') continue;
    const bool indented = line[0] == ' ' || line[0] == '\t';
    if (indented) {
      if (current == nullptr) Fail(lineNumber, "field outside a class");
      // A field line has two words, as in "nome text", or three with the last being req, as in
      // "status text req".
      if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && w[2] != "req")) Fail(lineNumber, "bad field");
      FieldDef field;
      field.name = w[0];
      field.required = w.size() == 3;
      const std::string& kind = w[1];
      if (kind == "text") {
        field.kind = FieldKind::kText;
      } else if (kind == "int64") {
        field.kind = FieldKind::kInt64;
      } else if (kind == "decimal") {
        field.kind = FieldKind::kDecimal;
      } else if (kind == "flag") {
        field.kind = FieldKind::kFlag;
      } else if (kind.rfind("list:", 0) == 0) {
        field.kind = FieldKind::kList;
        field.typeName = kind.substr(5);
      } else {
        // Any other word is taken for a class name. A misspelt kind is therefore not caught on
        // this line but by the check after the loop, as an undeclared class.
        field.kind = FieldKind::kObject;
        field.typeName = kind;
      }
      if (current->FieldIndex(field.name) >= 0) Fail(lineNumber, "field " + field.name + " twice");
      current->fields.push_back(std::move(field));
      continue;
    }
    // Any unindented line ends the class before it, so a field placed after a list or op line
    // fails as being outside a class.
    current = nullptr;
    if (w[0] == "port" && w.size() == 4) {
      schema.unit_ = w[1];
      schema.portType_ = w[2];
      schema.servicePath_ = w[3];
    } else if (w[0] == "class" && w.size() == 2) {
      if (schema.classes_.count(w[1]) != 0) Fail(lineNumber, "class " + w[1] + " twice");
      // A std::map does not move its elements on insertion, so the pointer kept in current stays
      // good while the fields are added.
      ClassDef& def = schema.classes_[w[1]];
      def.name = w[1];
      schema.order_.push_back(w[1]);
      current = &def;
    } else if (w[0] == "list" && w.size() == 3) {
      schema.listTypes_[w[1]] = w[2];
      schema.order_.push_back(w[1]);
    } else if (w[0] == "header" && w.size() == 3) {
      schema.headers_.push_back(HeaderClassDef{w[1], w[2]});
    } else if (w[0] == "op" && w.size() == 4) {
      schema.operations_.push_back(OperationDef{w[1], w[2], w[3]});
    } else {
      Fail(lineNumber, "cannot read '" + line + "'");
    }
  }
  if (schema.unit_.empty()) throw ESoapSchema("SOAP port declaration without a port line");
  // Names are checked only after the last line, so a field, list or operation may refer to a class
  // declared further down.
  for (const auto& [name, def] : schema.classes_) {
    for (const FieldDef& field : def.fields) {
      if ((field.kind == FieldKind::kObject || field.kind == FieldKind::kList) && !schema.HasClass(field.typeName)) {
        throw ESoapSchema(schema.unit_ + ": " + name + "." + field.name + " names the undeclared class " +
                          field.typeName);
      }
    }
  }
  for (const auto& [list, item] : schema.listTypes_) {
    if (!schema.HasClass(item)) throw ESoapSchema(schema.unit_ + ": list " + list + " of undeclared " + item);
  }
  for (const OperationDef& op : schema.operations_) {
    if (!schema.HasClass(op.requestClass) || !schema.HasClass(op.replyClass)) {
      throw ESoapSchema(schema.unit_ + ": operation " + op.name + " names an undeclared class");
    }
  }
  return schema;
}

std::string PortSchema::TypeNamespace() const { return HeaderNamespace() + "?WSDL"; }

std::string PortSchema::HeaderNamespace() const { return std::string("http://") + kOmieApiHost + servicePath_; }

const ClassDef& PortSchema::Class(std::string_view name) const {
  // The maps use std::less<>, which lets find take the string_view without building a std::string.
  auto it = classes_.find(name);
  if (it == classes_.end()) throw ESoapSchema(unit_ + " declares no class " + std::string(name));
  return it->second;
}

bool PortSchema::HasClass(std::string_view name) const { return classes_.find(name) != classes_.end(); }

const OperationDef& PortSchema::Operation(std::string_view name) const {
  for (const OperationDef& op : operations_) {
    if (op.name == name) return op;
  }
  throw ESoapSchema(unit_ + " declares no operation " + std::string(name));
}

}  // namespace shared::omie
