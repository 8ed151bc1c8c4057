#!/usr/bin/env python3
"""Judges a trace of `strace -f -y -e trace=%file,fchdir` for writes outside
the places an installed program may write in.

Usage: rastro_escritas.py PROGRAMA RASTRO RAIZ PERMITIDA...

RASTRO is the prefix strace -ff -o gave: one file RASTRO.<pid> per process.

RAIZ is the test's tree (installation, database folder, home): inside it only
the PERMITIDA folders may be written. Outside it the temporary folders, /dev
and /proc may; the engine's failed append to its own log under
/var/log/firebird is only reported apart. Every other write (open for
writing, create, rename, link, symlink, unlink, mkdir, rmdir, chmod, chown,
truncate), done or only tried, is a fault, printed with the program and the
file. Exit 1 when there is any fault."""
import glob
import os
import re
import sys

from rastro_strace import argumentos, texto_de

programa, rastro, raiz = sys.argv[1], sys.argv[2], os.path.realpath(sys.argv[3])
permitidas = [os.path.realpath(p) for p in sys.argv[4:]]
fora_permitidas = ["/tmp", "/var/tmp", "/dev/shm", "/dev", "/proc"]

LINHA = re.compile(r'^(\w+)\((.*)\)\s+=\s+(-?\d+|\?)(.*)$')
CWD = re.compile(r'AT_FDCWD<([^>]*)>')
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_TMPFILE")


def pasta_de(arg, cwd):
    """The folder a dirfd argument names: AT_FDCWD<cwd> or N</path>."""
    m = re.match(r'^(?:AT_FDCWD|-?\d+)<(.*)>$', arg)
    if m:
        return m.group(1)
    if arg.startswith("AT_FDCWD"):
        return cwd
    return None


def resolve(nome, pasta):
    if nome is None:
        return None
    if nome.startswith("/"):
        return os.path.normpath(nome)
    if pasta is None:
        return None
    return os.path.normpath(os.path.join(pasta, nome))


def dentro(caminho, pasta):
    return caminho == pasta or caminho.startswith(pasta.rstrip("/") + "/")


def permitido(caminho):
    if dentro(caminho, raiz):
        return any(dentro(caminho, p) for p in permitidas)
    return any(dentro(caminho, p) for p in fora_permitidas)


cwds = {}
falhas, apartes = [], []
linhas = []
for arquivo in sorted(glob.glob(glob.escape(rastro) + ".*")):
    pid = arquivo.rsplit(".", 1)[1]
    with open(arquivo, encoding="utf-8", errors="replace") as f:
        linhas.extend((pid, bruta) for bruta in f)
if not linhas:
    print("FALHOU: %s: nenhum rastro em %s.*" % (programa, rastro))
    sys.exit(1)
for pid, bruta in linhas:
        m = LINHA.match(bruta.strip())
        if not m:
            continue
        chamada, args_texto, resultado, resto = m.groups()
        visto = CWD.search(args_texto)
        if visto:
            cwds[pid] = visto.group(1)
        cwd = cwds.get(pid)
        args = argumentos(args_texto)
        if chamada in ("chdir", "fchdir") and resultado == "0":
            feita = re.match(r'^-?\d+<(.*)>$', args[0]) if chamada == "fchdir" else None
            cwds[pid] = feita.group(1) if feita else resolve(texto_de(args[0]), cwd)
            continue
        alvos = []
        if chamada in ("open", "creat"):
            flags = args[1] if len(args) > 1 else ""
            if chamada == "creat" or any(x in flags for x in WRITE_FLAGS):
                alvos.append(resolve(texto_de(args[0]), cwd))
        elif chamada in ("openat", "openat2"):
            flags = args[2] if len(args) > 2 else ""
            if any(x in flags for x in WRITE_FLAGS):
                ret = re.match(r'^<([^>]*)>', resto.strip()) if resultado not in ("?",) and not resultado.startswith("-") else None
                alvos.append(ret.group(1) if ret else resolve(texto_de(args[1]), pasta_de(args[0], cwd)))
        elif chamada in ("mkdir", "rmdir", "unlink", "chmod", "truncate", "chown", "lchown", "mknod"):
            alvos.append(resolve(texto_de(args[0]), cwd))
        elif chamada in ("mkdirat", "unlinkat", "fchmodat", "fchownat", "mknodat"):
            alvos.append(resolve(texto_de(args[1]), pasta_de(args[0], cwd)))
        elif chamada in ("rename", "link", "symlink"):
            if chamada == "rename":
                alvos.append(resolve(texto_de(args[0]), cwd))
            alvos.append(resolve(texto_de(args[1]), cwd))
        elif chamada in ("renameat", "renameat2"):
            alvos.append(resolve(texto_de(args[1]), pasta_de(args[0], cwd)))
            alvos.append(resolve(texto_de(args[3]), pasta_de(args[2], cwd)))
        elif chamada == "linkat":
            # The new name is what is made; a file linked from /proc/self/fd
            # was made elsewhere and is judged there.
            alvos.append(resolve(texto_de(args[3]), pasta_de(args[2], cwd)))
        elif chamada == "symlinkat":
            alvos.append(resolve(texto_de(args[2]), pasta_de(args[1], cwd)))
        for alvo in alvos:
            if alvo is None:
                falhas.append("%s: %s sem pasta conhecida: %s" % (programa, chamada, bruta.strip()))
            elif not permitido(alvo):
                linha = "%s: %s %s (%s)" % (programa, chamada, alvo, "feito" if not resultado.startswith("-") else resto.strip())
                if dentro(alvo, "/var/log/firebird") and resultado.startswith("-"):
                    apartes.append(linha)
                else:
                    falhas.append(linha)

for linha in sorted(set(apartes)):
    print("À PARTE (o motor tentou o seu log): " + linha)
for linha in sorted(set(falhas)):
    print("FALHOU: gravação fora das pastas permitidas: " + linha)
sys.exit(1 if falhas else 0)
