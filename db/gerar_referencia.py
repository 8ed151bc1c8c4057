#!/usr/bin/env python3
"""Writes reference_data.sql, the code-table rows every installation shares
(company 0 of GENERICA), from the lists kept beside it:
  type 502  the states, keyed by their IBGE code (GENE_PAR1 the abbreviation)
  type 501  the municipalities of ibge/municipios.txt, keyed by their IBGE code
            (GENE_NUMBER1 the code, the state as the parent row)
  type 6    the payment forms
Names are stored in capitals without accents, as the shops' rows are. Run it
after ibge/municipios.txt or a list below changes:
  python3 db/gerar_referencia.py"""
import pathlib
import unicodedata

AQUI = pathlib.Path(__file__).resolve().parent

ESTADOS = [
    (11, "RO", "RONDONIA"), (12, "AC", "ACRE"), (13, "AM", "AMAZONAS"), (14, "RR", "RORAIMA"),
    (15, "PA", "PARA"), (16, "AP", "AMAPA"), (17, "TO", "TOCANTINS"), (21, "MA", "MARANHAO"),
    (22, "PI", "PIAUI"), (23, "CE", "CEARA"), (24, "RN", "RIO GRANDE DO NORTE"), (25, "PB", "PARAIBA"),
    (26, "PE", "PERNAMBUCO"), (27, "AL", "ALAGOAS"), (28, "SE", "SERGIPE"), (29, "BA", "BAHIA"),
    (31, "MG", "MINAS GERAIS"), (32, "ES", "ESPIRITO SANTO"), (33, "RJ", "RIO DE JANEIRO"),
    (35, "SP", "SAO PAULO"), (41, "PR", "PARANA"), (42, "SC", "SANTA CATARINA"),
    (43, "RS", "RIO GRANDE DO SUL"), (50, "MS", "MATO GROSSO DO SUL"), (51, "MT", "MATO GROSSO"),
    (52, "GO", "GOIAS"), (53, "DF", "DISTRITO FEDERAL"),
]

FORMAS_PAGAMENTO = [
    (1, "DINHEIRO"), (2, "CHEQUE"), (3, "CARTAO DE DEBITO"), (4, "CARTAO DE CREDITO"),
    (5, "CREDIARIO"), (6, "BOLETO"),
]


def maiusculas_sem_acento(texto):
    semAcento = unicodedata.normalize("NFKD", texto).encode("ascii", "ignore").decode("ascii")
    return semAcento.upper()


def q(texto):
    return "'" + texto.replace("'", "''") + "'"


def linha(tipo, id_, descr, par1=None, number1=None, prop=None):
    colunas = ["GENE_EMPR_ID", "GENE_TGEN_ID", "GENE_ID", "GENE_DESCR"]
    valores = ["0", str(tipo), str(id_), q(descr)]
    if par1 is not None:
        colunas.append("GENE_PAR1")
        valores.append(q(par1))
    if number1 is not None:
        colunas.append("GENE_NUMBER1")
        valores.append(str(number1))
    if prop is not None:
        colunas += ["GENE_GENE_EMPR_ID_PROP", "GENE_GENE_TGEN_ID_PROP", "GENE_GENE_ID_PROP"]
        valores += ["0", "502", str(prop)]
    return ("UPDATE OR INSERT INTO GENERICA (" + ", ".join(colunas) + ") VALUES (" + ", ".join(valores) +
            ") MATCHING (GENE_EMPR_ID, GENE_TGEN_ID, GENE_ID);")


def main():
    uf_codigo = {uf: codigo for codigo, uf, _ in ESTADOS}
    saida = [
        "/* Reference rows every installation shares: the code tables of company 0",
        "   in GENERICA (states 502, municipalities 501, payment forms 6). Written by",
        "   db/gerar_referencia.py from db/ibge/municipios.txt; do not edit by hand.",
        "   The update database holds db/schema.sql and these rows only; dbupgrader",
        "   copies them into a shop's database (dbupgrader.ini names GENERICA).",
        "     isql-fb -q -i reference_data.sql <database>                          */",
        "",
        "SET SQL DIALECT 1;",
        "",
    ]
    for codigo, uf, nome in ESTADOS:
        saida.append(linha(502, codigo, nome, par1=uf, number1=codigo))
    for id_, nome in FORMAS_PAGAMENTO:
        saida.append(linha(6, id_, nome))
    for texto in (AQUI / "ibge" / "municipios.txt").read_text(encoding="utf-8").splitlines():
        if not texto.strip() or texto.startswith("#"):
            continue
        codigo, nome, uf = texto.split(";")
        saida.append(linha(501, int(codigo), maiusculas_sem_acento(nome), number1=int(codigo),
                           prop=uf_codigo[uf.strip()]))
    saida += ["", "COMMIT;", ""]
    (AQUI / "reference_data.sql").write_text("\n".join(saida), encoding="ascii")


if __name__ == "__main__":
    main()
