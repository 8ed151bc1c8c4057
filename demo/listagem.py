#!/usr/bin/env python3
"""Lists folders as the judge of the installed programs compares them: every
entry (links not followed) with its inode, mode, owner, group, size, the
SHA-256 of a regular file's bytes and its extended attributes (an ACL among
them: one that lets someone else read a file leaves its mode as it was); one
line each, sorted by path. A change the file-call trace cannot see (fchmod,
fchown, setfacl, ftruncate, a hard link, a write through a descriptor opened
earlier) still changes a line here.

Usage: listagem.py [--sem-conteudo PADRAO]... PASTA...
  --sem-conteudo PADRAO  files whose name matches the glob keep their line
                         without size and hash (a database a server writes)
"""
import fnmatch
import hashlib
import os
import stat
import sys


def main(argv):
    sem_conteudo = []
    pastas = []
    i = 0
    while i < len(argv):
        if argv[i] == "--sem-conteudo":
            sem_conteudo.append(argv[i + 1])
            i += 2
        else:
            pastas.append(argv[i])
            i += 1
    linhas = []
    for pasta in pastas:
        if not os.path.lexists(pasta):
            continue  # not made yet: its later appearance is a change the diff shows
        for raiz, dirs, arquivos in os.walk(pasta, followlinks=False):
            for nome in dirs + arquivos:
                linhas.append(descreve(os.path.join(raiz, nome), sem_conteudo))
        linhas.append(descreve(pasta, sem_conteudo))
    for linha in sorted(set(linhas)):
        print(linha)


def descreve(caminho, sem_conteudo):
    st = os.lstat(caminho)
    partes = [caminho, str(st.st_ino), oct(stat.S_IMODE(st.st_mode)), stat.filemode(st.st_mode)[0],
              str(st.st_uid), str(st.st_gid), str(st.st_nlink)]
    if stat.S_ISREG(st.st_mode) and not any(fnmatch.fnmatch(os.path.basename(caminho), p) for p in sem_conteudo):
        h = hashlib.sha256()
        with open(caminho, "rb") as f:
            for bloco in iter(lambda: f.read(1 << 20), b""):
                h.update(bloco)
        partes += [str(st.st_size), h.hexdigest()]
    elif stat.S_ISLNK(st.st_mode):
        partes.append(os.readlink(caminho))
    partes += atributos(caminho)
    return " ".join(partes)


def atributos(caminho):
    """The entry's extended attributes (ACLs, capabilities, user data), name=hex value."""
    try:
        nomes = os.listxattr(caminho, follow_symlinks=False)
    except OSError:
        return []  # a file system without them
    lista = []
    for nome in sorted(nomes):
        try:
            valor = os.getxattr(caminho, nome, follow_symlinks=False).hex()
        except OSError as e:
            valor = "?" + str(e.errno)
        lista.append("xattr:" + nome + "=" + valor)
    return lista


if __name__ == "__main__":
    main(sys.argv[1:])
