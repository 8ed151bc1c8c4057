#!/usr/bin/env python3
"""Writes typed/<port>.h: one C++ class per message class of each Omie port,
with a getter named after each field, Set<field> and, for optional fields,
Stored<field>; each port's classes live in a namespace named after its unit.
The declarations in ports/*.cpp are the source; run this after changing one:
    python3 shared/omie/generate_typed_messages.py
"""
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent
KEYWORDS = {"return", "static", "default", "new", "delete", "class", "struct", "int", "long", "char",
            "short", "double", "float", "bool", "true", "false", "this", "operator", "template", "and", "or",
            "not", "auto", "register", "switch", "case", "do", "while", "for", "if", "else", "goto", "union",
            "typedef", "volatile", "signed", "unsigned", "extern", "const", "void", "enum", "namespace",
            "using", "private", "public", "protected", "friend", "virtual", "inline", "explicit", "export",
            "mutable", "typename", "typeid", "catch", "try", "throw"}


def read_port(path):
    text = path.read_text()
    decl = text[text.index('R"(') + 3:text.index(')");')]
    port = None
    classes = {}
    order = []
    ops = []
    current = None
    for line in decl.split("\n"):
        words = line.split()
        if not words or words[0].startswith("#"):
            continue
        if line[0] in " \t":
            name, kind = words[0], words[1]
            classes[current].append((name, kind, len(words) == 3))
            continue
        current = None
        if words[0] == "port":
            port = words[1]
        elif words[0] == "class":
            current = words[1]
            classes[current] = []
            order.append(current)
        elif words[0] == "op":
            ops.append((words[1], words[2], words[3]))
    return port, classes, order, ops


def member(field, cls):
    name = field
    if name in KEYWORDS or name == cls:
        name += "_"
    return name


def snake(name):
    return re.sub(r"(?<!^)(?=[A-Z])", "_", name).lower()


def write(unit, classes, order, ops):
    ns = "::shared::omie::" + unit + "::"
    out = []
    out.append("// Typed access to the messages of the %s port: one class per message" % unit)
    out.append("// class, a getter per field, Set<field> and, for optional fields,")
    out.append("// Stored<field>. Written by generate_typed_messages.py from the port's")
    out.append("// declaration; do not edit by hand. See typed_message.h for ownership.")
    out.append("#pragma once")
    out.append("")
    out.append("#include \"shared/omie/ports.h\"")
    out.append("#include \"shared/omie/typed_message.h\"")
    out.append("")
    out.append("namespace shared::omie::%s {" % unit)
    out.append("")
    for cls in order:
        out.append("class %s;" % cls)
    out.append("")
    later = []
    for cls in order:
        out.append("class %s : public TypedMessage {" % cls)
        out.append(" public:")
        out.append("  static constexpr const char* kClassName = \"%s\";" % cls)
        out.append("  // A new object, owned by this wrapper.")
        out.append("  %s() : TypedMessage(%sPort(), kClassName) {}" % (cls, unit))
        out.append("  // A view of `message`, which must be of this class and outlive the view.")
        out.append("  explicit %s(SoapMessage& message) : TypedMessage(message, kClassName) {}" % cls)
        out.append("  explicit %s(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}" % cls)
        out.append("")
        for field, kind, req in classes[cls]:
            m = member(field, cls)
            f = '"%s"' % field
            if kind == "text":
                out.append("  const std::string& %s() const { return Msg().Text(%s); }" % (m, f))
                out.append("  void Set%s(std::string value) { Msg().SetText(%s, std::move(value)); }" % (m, f))
            elif kind == "int64":
                out.append("  int64_t %s() const { return Msg().Int64(%s); }" % (m, f))
                out.append("  void Set%s(int64_t value) { Msg().SetInt64(%s, value); }" % (m, f))
            elif kind == "decimal":
                out.append("  std::optional<std::string> %s() const { return Msg().Decimal(%s); }" % (m, f))
                out.append("  void Set%s(std::string digits) { Msg().SetDecimal(%s, std::move(digits)); }" % (m, f))
            elif kind == "flag":
                out.append("  bool %s() const { return Msg().Flag(%s); }" % (m, f))
                out.append("  void Set%s(bool value) { Msg().SetFlag(%s, value); }" % (m, f))
            elif kind.startswith("list:"):
                t = ns + kind[5:]
                out.append("  std::vector<%s> %s() const;" % (t, m))
                out.append("  %s Add%s();" % (t, m))
                out.append("  void Set%s() { Msg().SetList(%s); }" % (m, f))
                later.append("inline std::vector<%s> %s::%s() const { return Items<%s>(%s); }" % (t, cls, m, t, f))
                later.append("inline %s %s::Add%s() { return %s(Msg().AddItem(%s)); }" % (t, cls, m, t, f))
            else:
                t = ns + kind
                out.append("  std::optional<%s> %s() const;" % (t, m))
                out.append("  %s New%s();" % (t, m))
                later.append("inline std::optional<%s> %s::%s() const { return Nested<%s>(%s); }" % (t, cls, m, t, f))
                later.append("inline %s %s::New%s() { return %s(Msg().NewObject(%s)); }" % (t, cls, m, t, f))
            if not req:
                out.append("  bool Stored%s() const { return Msg().IsStored(%s); }" % (m, f))
        out.append("};")
        out.append("")
    if later:
        out.append("// Accessors of nested objects and lists, defined once every class is complete.")
        out.extend(later)
        out.append("")
    out.append("// The port's operations: each sends its request and returns the reply,")
    out.append("// which the caller owns. Errors as OmieSoapClient::Call.")
    out.append("struct Operations {")
    for op, rq, rp in ops:
        out.append("  static %s%s %s(OmieSoapClient& client, const %s%s& request, const OmieCredentials& credentials) {"
                   % (ns, rp, op, ns, rq))
        out.append("    return %s%s(client.Call(%sPort(), \"%s\", request.Message(), credentials));" % (ns, rp, unit, op))
        out.append("  }")
    out.append("};")
    out.append("")
    out.append("}  // namespace shared::omie::%s" % unit)
    out.append("")
    (HERE / "typed" / (snake(unit) + ".h")).write_text("\n".join(out))


def main():
    (HERE / "typed").mkdir(exist_ok=True)
    for path in sorted((HERE / "ports").glob("*.cpp")):
        unit, classes, order, ops = read_port(path)
        write(unit, classes, order, ops)


if __name__ == "__main__":
    main()
