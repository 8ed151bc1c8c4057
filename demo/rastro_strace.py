"""Reading of strace's call lines, shared by the demo's trace judges
(segredo_privado.py, rastro_escritas.py): both split a call's arguments and
read its quoted names the same way, so one fix to strace's quoting serves
both."""
import re


def argumentos(texto):
    """The call's arguments, split at the top-level commas; quoted text and
    anything in brackets (a struct, an array, a -y path, makedev(...)) stays
    whole."""
    partes, atual, nivel, aspas, escape = [], "", 0, False, False
    for ch in texto:
        if aspas:
            atual += ch
            if escape:
                escape = False
            elif ch == "\\":
                escape = True
            elif ch == '"':
                aspas = False
            continue
        if ch == '"':
            aspas = True
        elif ch in "{[(<":
            nivel += 1
        elif ch in "}])>":
            nivel -= 1
        elif ch == "," and nivel == 0:
            partes.append(atual.strip())
            atual = ""
            continue
        atual += ch
    if atual.strip():
        partes.append(atual.strip())
    return partes


def texto_de(arg):
    """The text of a quoted, escaped strace argument (a name cut short by -s
    ends in "..."), or None for an argument that is not quoted text."""
    m = re.match(r'^"(.*)"', arg)
    return bytes(m.group(1), "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8", "replace") if m else None
