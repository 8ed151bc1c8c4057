#!/usr/bin/env python3
"""Writes FiscalNFeServicos.ini, the built-in services table of the NF-e
component, from the addresses the tax authorities publish (the XML and JSON
files beside this script).

Run it again whenever the published files change and commit both:
    python3 nfe_component/services/gerar_tabela_servicos.py

Table layout: one section per model, state and environment
("NFe_SP_P", "NFCe_RJ_H"), the shared and contingency authorisers, the
national environment and five reference sections; a state served by another
authoriser holds "Usar=<that section>". Keys are the service name followed by
the service's layout version ("NFeAutorizacao_4.00"); the NFC-e page keys also
exist without a version. ASCII text with CR LF line ends.
"""
import json
import os
import sys
import xml.etree.ElementTree as ET

AQUI = os.path.dirname(os.path.abspath(__file__))

ESTADOS = ["AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RS", "RR", "SC", "SE", "SP", "TO"]
AMBIENTES = [("P", "producao", "1"), ("H", "homologacao", "2")]

# Published element -> (table key, version of the key). The services whose
# endpoints are the layout-4 services are keyed 4.00 whatever message version
# the publication states (events travel as envEvento 1.00, the register query
# as consCad 2.00, both on the "4" endpoints).
CHAVES = {
    "NfeStatusServico": ("NfeStatusServico", "4.00"),
    "NfeAutorizacao": ("NFeAutorizacao", "4.00"),
    "NfeRetAutorizacao": ("NFeRetAutorizacao", "4.00"),
    "NfeConsultaProtocolo": ("NfeConsultaProtocolo", "4.00"),
    "NfeInutilizacao": ("NfeInutilizacao", "4.00"),
    "RecepcaoEvento": ("RecepcaoEvento", "4.00"),
    "NfeConsultaCadastro": ("NfeConsultaCadastro", "4.00"),
    "NfeDistribuicaoDFe": ("NFeDistribuicaoDFe", None),
    "NfeConsultaDest": ("NfeConsultaDest", None),
    "NfeDownloadNF": ("NfeDownloadNF", None),
    "RecepcaoEPEC": ("EventoEPEC", None),
    "CscNFCe": ("AdministrarCSCNFCe", None),
}
# Published entries the component has no service for.
IGNORADOS = {"EPECStatusServico", "NfeConsultaQR"}

SIGLA_SECAO = {"SVCAN": "SVC-AN", "SVCRS": "SVC-RS"}

NAMESPACE = "http://www.portalfiscal.inf.br/nfe/wsdl/"
SERVICOS_REFERENCIA = [
    # key, WSDL name, WSDL name in SP, operation, operation in SP and BA
    ("NFeAutorizacao", "NFeAutorizacao4", "NfeAutorizacao4", "nfeAutorizacaoLote", "nfeAutorizacaoLote"),
    ("NFeRetAutorizacao", "NFeRetAutorizacao4", "NfeRetAutorizacao4", "nfeRetAutorizacaoLote",
     "nfeRetAutorizacaoLote"),
    ("NfeInutilizacao", "NFeInutilizacao4", "NfeInutilizacao4", "nfeInutilizacaoNF", "nfeInutilizacaoNF"),
    ("NFeConsultaProtocolo", "NFeConsultaProtocolo4", "NfeConsulta4", "nfeConsultaNF", "nfeConsultaNF"),
    ("NFeStatusServico", "NFeStatusServico4", "NfeStatusServico4", "nfeStatusServicoNF", "nfeStatusServicoNF"),
    ("RecepcaoEvento", "NFeRecepcaoEvento4", "RecepcaoEvento4", "nfeRecepcaoEvento", "nfeRecepcaoEventoNF"),
    ("CadConsultaCadastro", "CadConsultaCadastro4", "CadConsultaCadastro4", "consultaCadastro", "consultaCadastro"),
]
WSDL_BA = {"NFeConsultaProtocolo": "NFeConsulta4", "RecepcaoEvento": "NFeRecepcaoEvento4"}


def ler_publicacao(arquivo):
    """{sigla: {ambiente: [(elemento, versao, url)]}} in file order."""
    raiz = ET.parse(os.path.join(AQUI, arquivo)).getroot()
    saida = {}
    for uf in raiz.findall("UF"):
        sigla = uf.findtext("sigla").strip()
        por_ambiente = {}
        for _, nome, _ in AMBIENTES:
            grupo = uf.find(nome)
            itens = []
            if grupo is not None:
                for elem in grupo:
                    itens.append((elem.tag, elem.get("version", ""), (elem.text or "").strip()))
            por_ambiente[nome] = itens
        saida[sigla] = por_ambiente
    return saida


def chaves_servicos(itens):
    linhas = []
    for elemento, versao, url in itens:
        if elemento in IGNORADOS:
            continue
        if elemento not in CHAVES:
            sys.exit(f"elemento publicado desconhecido: {elemento}")
        chave, versao_chave = CHAVES[elemento]
        linhas.append(f"{chave}_{versao_chave or versao}={url}")
    return linhas


def qr_code(itens):
    return [(versao, url) for elemento, versao, url in itens if elemento == "NfeConsultaQR"]


def main():
    mod55 = ler_publicacao("wsnfe_4.00_mod55.xml")
    mod65 = ler_publicacao("wsnfe_4.00_mod65.xml")
    with open(os.path.join(AQUI, "autorizadores.json"), encoding="utf-8") as f:
        autorizadores = json.load(f)
    with open(os.path.join(AQUI, "uri_consulta_nfce.json"), encoding="utf-8") as f:
        consulta = json.load(f)

    linhas = ["; NF-e: authorisers per state, shared (SVAN, SVRS), contingency (SVC-AN, SVC-RS) and national (AN)", ""]

    def secao(nome, corpo):
        linhas.append(f"[{nome}]")
        linhas.extend(corpo)
        linhas.append("")

    for uf in ESTADOS:
        for letra, ambiente, _ in AMBIENTES:
            autorizador = autorizadores["55"][uf]
            if autorizador == uf:
                corpo = chaves_servicos(mod55[uf][ambiente])
                if uf == "BA":
                    corpo.append("SoapAction=SOAP_V4_BA")
            else:
                corpo = [f"Usar=NFe_{autorizador}_{letra}"]
            secao(f"NFe_{uf}_{letra}", corpo)
    for sigla in ["SVAN", "SVRS", "SVCAN", "SVCRS", "AN"]:
        for letra, ambiente, _ in AMBIENTES:
            secao(f"NFe_{SIGLA_SECAO.get(sigla, sigla)}_{letra}", chaves_servicos(mod55[sigla][ambiente]))

    linhas.append("; NFC-e: authorisers per state and shared (SVRS), with the QR-code and public query pages")
    linhas.append("")
    for uf in ESTADOS:
        for letra, ambiente, tp_amb in AMBIENTES:
            autorizador = autorizadores["65"][uf]
            itens = mod65[uf][ambiente]
            corpo = chaves_servicos(itens) if autorizador == uf else [f"Usar=NFCe_{autorizador}_{letra}"]
            qrs = qr_code(itens)
            if len(qrs) != 1:
                sys.exit(f"NFC-e {uf} {ambiente}: esperado um endereço de QR Code")
            versao_qr, url_qr = qrs[0]
            # The page that takes version 3 codes also takes version 2 codes.
            corpo.append(f"URL-QRCode={url_qr}")
            corpo.append(f"URL-QRCode_2.00={url_qr}")
            if versao_qr == "300":
                corpo.append(f"URL-QRCode_3.00={url_qr}")
            pagina = consulta[tp_amb][uf]
            corpo.append(f"URL-ConsultaNFCe={pagina}")
            corpo.append(f"URL-ConsultaNFCe_2.00={pagina}")
            secao(f"NFCe_{uf}_{letra}", corpo)
    secao("NFCe_SVAN_P", [])
    secao("NFCe_SVAN_H", [])
    for letra, ambiente, _ in AMBIENTES:
        secao(f"NFCe_SVRS_{letra}", chaves_servicos(mod65["SVRS"][ambiente]))

    secao("WSDL_V4", [f"{c}_4.00={NAMESPACE}{w}" for c, w, _, _, _ in SERVICOS_REFERENCIA])
    secao("SOAP_V4", [f"{c}_4.00={NAMESPACE}{w}/{o}" for c, w, _, o, _ in SERVICOS_REFERENCIA])
    secao("WSDL_V4_SP", [f"{c}_4.00={NAMESPACE}{wsp}" for c, _, wsp, _, _ in SERVICOS_REFERENCIA])
    secao("SOAP_V4_SP", [f"{c}_4.00={NAMESPACE}{wsp}/{osp}" for c, _, wsp, _, osp in SERVICOS_REFERENCIA])
    secao("SOAP_V4_BA", [f"{c}_4.00={NAMESPACE}{WSDL_BA.get(c, w)}/{osp}"
                         for c, w, _, _, osp in SERVICOS_REFERENCIA])

    while linhas and linhas[-1] == "":
        linhas.pop()
    texto = "\r\n".join(linhas) + "\r\n"
    texto.encode("ascii")
    with open(os.path.join(AQUI, "FiscalNFeServicos.ini"), "w", encoding="ascii", newline="") as f:
        f.write(texto)


if __name__ == "__main__":
    main()
