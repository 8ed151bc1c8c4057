#!/usr/bin/env python3
"""Independent CPF/CNPJ check: prints "number;1" or "number;0" for a fixed
set of candidates (half with right check digits, some punctuated, some made
of one repeated digit), computed with the published mod-11 rule."""
import random


def digito(numeros, pesos):
    resto = sum(int(n) * p for n, p in zip(numeros, pesos)) % 11
    return 0 if resto < 2 else 11 - resto


def cpf_valido(s):
    if len(s) != 11 or not s.isdigit() or len(set(s)) == 1:
        return False
    d1 = digito(s[:9], range(10, 1, -1))
    d2 = digito(s[:10], range(11, 1, -1))
    return s[9:] == f"{d1}{d2}"


def cnpj_valido(s):
    if len(s) != 14 or not s.isdigit() or len(set(s)) == 1:
        return False
    d1 = digito(s[:12], [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])
    d2 = digito(s[:13], [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])
    return s[12:] == f"{d1}{d2}"


def completa(base, pesos1, pesos2):
    d1 = digito(base, pesos1)
    d2 = digito(base + str(d1), pesos2)
    return base + f"{d1}{d2}"


def main():
    rnd = random.Random(20241214)
    casos = []
    for i in range(1500):
        if i % 2:
            base = "".join(rnd.choice("0123456789") for _ in range(9))
            s = completa(base, range(10, 1, -1), range(11, 1, -1))
        else:
            base = "".join(rnd.choice("0123456789") for _ in range(12))
            s = completa(base, [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2], [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2])
        if i % 3 == 0:  # a wrong last digit
            s = s[:-1] + str((int(s[-1]) + 1 + rnd.randrange(9)) % 10)
        casos.append(s)
    casos += [c * 11 for c in "0123456789"] + [c * 14 for c in "0123456789"]
    for s in casos:
        valido = cpf_valido(s) if len(s) == 11 else cnpj_valido(s)
        texto = s
        if len(s) == 11 and rnd.random() < 0.3:
            texto = f"{s[:3]}.{s[3:6]}.{s[6:9]}-{s[9:]}"
        elif len(s) == 14 and rnd.random() < 0.3:
            texto = f"{s[:2]}.{s[2:5]}.{s[5:8]}/{s[8:12]}-{s[12:]}"
        print(f"{texto};{1 if valido else 0}")


main()
