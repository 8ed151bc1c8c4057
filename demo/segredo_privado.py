#!/usr/bin/env python3
"""Judges a trace of a script that writes a secret into a folder: every file
made in that folder must be private from its creation, before its first
byte, and no later change of mode may open it to others. A file that holds
the secret for an instant under a mode others may read was read by anyone
watching the folder (inotify), whatever chmod came after.

The trace is one file of `strace -f -y -s 256 -o TRACE -e trace=%file,umask,
fchmod,fsetxattr,%process` (lines prefixed by the process id). A mode is also
given through an access ACL: `sed -i` gives its new file the old one's mode
that way (fsetxattr), before it writes a byte. The mode a file is created
with is the call's mode less the process's umask, which is followed from the
first process (its umask given) through every umask call and every fork.

Each file's mode is followed through the trace (creations, chmods, renames,
unlinks), starting from the modes the files had before the run (--antes:
"PATH OCTAL-MODE" lines, as `find FOLDER -maxdepth 1 -printf '%p %m\\n'`
prints them). Fails (exit code 1), naming call and file, for:
- a regular file created in a FOLDER (open/openat/creat with O_CREAT, the
  name not there yet) whose mode gives any right to the group or to others
  (a file still of its creator's group, not yet the shop's);
- a chmod, fchmod, fchmodat or access ACL (setxattr, lsetxattr, fsetxattr)
  of a file in a FOLDER that gives any right to others;
- a file of a FOLDER opened for writing while its mode gives others any right
  (the secret written into a file an earlier version left open).

Usage: segredo_privado.py TRACE UMASK [--antes LISTING] FOLDER...
"""
import codecs
import os
import re
import struct
import sys

from rastro_strace import argumentos, texto_de

LINHA = re.compile(r"^(\d+) +(.*)$")
RETOMADA = re.compile(r"^<\.\.\. (\w+) resumed>(.*)$")
CHAMADA = re.compile(r"^(\w+)\((.*)\) += (-?\d+|\?)")
PROCESSOS = ("clone", "clone3", "fork", "vfork")


def chamadas(caminho):
    """(pid, name, args, result) of every finished call, unfinished ones joined."""
    pendentes = {}
    with open(caminho, encoding="utf-8", errors="replace") as f:
        for linha in f:
            m = LINHA.match(linha.rstrip("\n"))
            if not m:
                continue
            pid, resto = int(m.group(1)), m.group(2)
            if resto.endswith("<unfinished ...>"):
                pendentes[pid] = resto[: -len("<unfinished ...>")].rstrip()
                continue
            r = RETOMADA.match(resto)
            if r:
                resto = pendentes.pop(pid, r.group(1) + "(") + r.group(2)
            c = CHAMADA.match(resto)
            if c:
                yield pid, c.group(1), c.group(2), c.group(3)


def bytes_de(arg):
    """The bytes of a quoted, escaped strace argument."""
    m = re.match(r'^"(.*)"', arg)
    return codecs.escape_decode(m.group(1).encode("latin-1", "backslashreplace"))[0] if m else b""


def modo_da_acl(valor):
    """The mode an access ACL (xattr version 2) gives: owner, mask or group, other."""
    partes = {}
    for i in range(4, len(valor) - 7, 8):
        etiqueta, permissao, _ = struct.unpack_from("<HHI", valor, i)
        partes.setdefault(etiqueta, permissao)
    grupo = partes.get(0x10, partes.get(0x04, 0))
    return (partes.get(0x01, 0) << 6) | (grupo << 3) | partes.get(0x20, 0)


def caminho_de(diretorio, nome):
    """The path a call names: `nome` under the descriptor `diretorio` (-y shows its path)."""
    if nome is None:
        return None
    if nome.startswith("/") or diretorio is None:
        return os.path.normpath(nome)
    m = re.search(r"<(.*)>$", diretorio)
    if m:
        return os.path.normpath(os.path.join(m.group(1), nome))
    return None  # relative to the working folder, which the trace does not follow


def descritor(arg):
    m = re.search(r"<(.*)>$", arg)
    return m.group(1) if m else None


def main(argv):
    rastro, umask_inicial, resto = argv[0], int(argv[1], 8), argv[2:]
    modos = {}  # path -> mode, as far as the trace shows it
    if resto[:1] == ["--antes"]:
        with open(resto[1], encoding="utf-8") as f:
            for linha in f:
                caminho, _, modo = linha.rstrip("\n").rpartition(" ")
                if caminho:
                    modos[os.path.normpath(caminho)] = int(modo, 8)
        resto = resto[2:]
    pastas = [os.path.abspath(p) for p in resto]
    lista = list(chamadas(rastro))
    pai = {}
    for pid, nome, _, resultado in lista:
        if nome in PROCESSOS and resultado.isdigit() and int(resultado) > 0:
            pai[int(resultado)] = pid
    umask = {}
    na_criacao = {}  # the parent's umask at its fork, for a child seen before the fork returned
    primeiro = lista[0][0] if lista else None
    erros = []

    def umask_de(pid):
        if pid not in umask:
            if pid in na_criacao:
                umask[pid] = na_criacao[pid]
            elif pid in pai:
                umask[pid] = umask_de(pai[pid])
            else:
                umask[pid] = umask_inicial if pid == primeiro else 0
        return umask[pid]

    def na_pasta(caminho):
        return caminho is not None and os.path.dirname(caminho) in pastas

    for pid, nome, texto, resultado in lista:
        atual = umask_de(pid)
        args = argumentos(texto)
        if nome in PROCESSOS:
            for filho, p in pai.items():
                if p == pid and filho not in umask:
                    na_criacao[filho] = atual
            continue
        if resultado == "?" or int(resultado) < 0:
            continue
        if nome == "umask":
            umask[pid] = int(args[0], 8)
        elif nome in ("open", "openat", "creat"):
            if nome == "openat":
                caminho, bandeiras, modo = caminho_de(args[0], texto_de(args[1])), args[2] if len(args) > 2 else "", args[3] if len(args) > 3 else "0"
            elif nome == "open":
                caminho, bandeiras, modo = caminho_de(None, texto_de(args[0])), args[1], args[2] if len(args) > 2 else "0"
            else:
                caminho, bandeiras, modo = caminho_de(None, texto_de(args[0])), "O_CREAT", args[1]
            if not na_pasta(caminho):
                continue
            if "O_CREAT" in bandeiras and ("O_EXCL" in bandeiras or caminho not in modos):
                efetivo = int(modo, 8) & ~atual & 0o7777
                modos[caminho] = efetivo
                if efetivo & 0o077:
                    erros.append(f"{caminho} criado com o modo {efetivo:04o} (processo {pid}: {nome}, umask {atual:03o})")
            elif ("O_WRONLY" in bandeiras or "O_RDWR" in bandeiras) and modos.get(caminho, 0) & 0o007:
                erros.append(f"{caminho} aberto para escrita com o modo {modos[caminho]:04o} (processo {pid}: {nome})")
        elif nome in ("rename", "renameat", "renameat2"):
            if nome == "rename":
                de, para = caminho_de(None, texto_de(args[0])), caminho_de(None, texto_de(args[1]))
            else:
                de, para = caminho_de(args[0], texto_de(args[1])), caminho_de(args[2], texto_de(args[3]))
            if de in modos and para is not None:
                modos[para] = modos.pop(de)
        elif nome in ("unlink", "unlinkat"):
            alvo = caminho_de(None, texto_de(args[0])) if nome == "unlink" else caminho_de(args[0], texto_de(args[1]))
            modos.pop(alvo, None)
        elif nome in ("setxattr", "lsetxattr", "fsetxattr") and texto_de(args[1]) == "system.posix_acl_access":
            if nome == "fsetxattr":
                caminho = descritor(args[0])
                caminho = os.path.normpath(caminho) if caminho else None
            else:
                caminho = caminho_de(None, texto_de(args[0]))
            modo = modo_da_acl(bytes_de(args[2]))
            if na_pasta(caminho):
                modos[caminho] = modo
                if modo & 0o007:
                    erros.append(f"{caminho} aberto a outros: {nome} ACL {modo:04o} (processo {pid})")
        elif nome in ("chmod", "fchmodat", "fchmod"):
            if nome == "chmod":
                caminho, modo = caminho_de(None, texto_de(args[0])), args[1]
            elif nome == "fchmodat":
                caminho, modo = caminho_de(args[0], texto_de(args[1])), args[2]
            else:
                caminho, modo = descritor(args[0]), args[1]
                caminho = os.path.normpath(caminho) if caminho else None
            if na_pasta(caminho):
                modos[caminho] = int(modo, 8)
            if na_pasta(caminho) and int(modo, 8) & 0o007:
                erros.append(f"{caminho} aberto a outros: {nome} {int(modo, 8):04o} (processo {pid})")
    for erro in erros:
        print("FALHOU: segredo legível: " + erro)
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
