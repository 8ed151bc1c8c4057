/*
 * Feeds NF-e XML to a TNFeR and checks what comes back: the fields of the TNFe it fills, the
 * exceptions it raises and the text left in its tag reader. A test builds a Leitura, which pairs
 * one document with one reader, and where earlier content matters it puts that content into the
 * document before reading. The text then goes in through Leitor().SetArquivo and LerXml fills the
 * document, either by way of Ler or called directly where an exception is expected. Texts come
 * from kNotaManual, from Nota, which wraps fragments in a small note, or are written out in the
 * test. Data, Num and Din turn dates, reals and currency amounts into strings, so that values of
 * different types can stand in one table.
 */
#include "nfe_component/reader/nfe_r.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nfe_component/codes/exceptions.h"
#include "nfe_component/reader/conversao_estrita.h"
#include "nfe_component/util/marcacao_sem_elemento.h"
#include "nfe_component/xml/exceptions.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"

namespace nfe {
namespace {

// Lines joined with CR LF, as notes saved by Windows programs come.
std::string ComCrLf(const std::string& texto) {
  // A carriage return goes in before each line feed without looking at what precedes it, so the
  // input must use bare line feeds. Text that already has CR LF would come out as CR CR LF.
  std::string resultado;
  for (char c : texto) {
    if (c == '\n') resultado += '\r';
    resultado += c;
  }
  return resultado;
}

// One document and its reader.
struct Leitura {
  // The document must stay declared before the reader: members are initialised in order of
  // declaration, and the reader is built on *nfe. Destruction runs in reverse, so the reader goes
  // first and the document it was built on is still there at that moment.
  std::unique_ptr<TNFe> nfe = std::make_unique<TNFe>();
  std::unique_ptr<TNFeR> leitor = std::make_unique<TNFeR>(*nfe);

  // Reads a text that is expected to succeed. Tests that look for an exception call SetArquivo and
  // LerXml themselves, so that the try block or EXPECT_THROW surrounds just the reading.
  void Ler(const std::string& xml) {
    leitor->Leitor().SetArquivo(xml);
    // ASSERT_TRUE returns from this helper alone, not from the test that called it. After a false
    // result the test is marked as failed, but its remaining checks still run against a document
    // that may be half filled.
    ASSERT_TRUE(leitor->LerXml());
  }
};

// Gives the date and time as zero-padded text such as 2020-05-04 10:11:12. A value with a date
// alone shows 00:00:00, and a value with a time alone shows the day 1899-12-30, which is how the
// tests below tell the two apart.
std::string Data(platform::TDateTime valor) {
  auto p = platform::DecodeDateTime(valor);
  char texto[32];
  std::snprintf(texto, sizeof texto, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day,
                p.hour, p.minute, p.second);
  return texto;
}

// Fifteen significant digits without fixed notation keep a unit price such as 10.5000000001 whole,
// while 4.00 comes out as 4. The stream's default of six digits would print that price as 10.5 and
// hide a loss of precision.
std::string Num(double valor) {
  std::ostringstream s;
  s.precision(15);
  s << valor;
  return s.str();
}

// Four places are asked for, so expected strings must be written out in full: 21.00 in a note is
// compared as 21.0000 and 1.23 as 1.2300.
std::string Din(Currency valor) { return valor.ToString(4); }

// A 4.00 note with a protocol, pretty-printed with CR LF line breaks, its
// version written with a decimal comma, items numbered out of order and a
// QR code inside CDATA.
const char* const kNotaManual = R"(<?xml version="1.0" encoding="UTF-8"?>
<nfeProc versao="4.00" xmlns="http://www.portalfiscal.inf.br/nfe">
  <NFe xmlns="http://www.portalfiscal.inf.br/nfe">
    <infNFe Id="NFe35200514200166000187550010000000071123456786" versao="4,00">
      <ide>
        <cUF>35</cUF>
        <cNF>12345678</cNF>
        <natOp>VENDA DE MERCADORIA</natOp>
        <mod>55</mod>
        <serie>1</serie>
        <nNF>7</nNF>
        <dhEmi>2020-05-04T10:11:12-03:00</dhEmi>
        <dhSaiEnt>2020-05-04T11:00:00-03:00</dhSaiEnt>
        <tpNF>1</tpNF>
        <idDest>2</idDest>
        <cMunFG>3550308</cMunFG>
        <tpImp>1</tpImp>
        <tpEmis>1</tpEmis>
        <cDV>6</cDV>
        <tpAmb>2</tpAmb>
        <finNFe>1</finNFe>
        <indFinal>1</indFinal>
        <indPres>1</indPres>
        <indIntermed>0</indIntermed>
        <procEmi>0</procEmi>
        <verProc>Varejon 1.0</verProc>
        <NFref>
          <refNFe>35200414200166000187550010000000061123456780</refNFe>
        </NFref>
        <NFref>
          <refNF>
            <cUF>35</cUF>
            <AAMM>2004</AAMM>
            <CNPJ>14200166000187</CNPJ>
            <mod>01</mod>
            <serie>2</serie>
            <nNF>99</nNF>
          </refNF>
        </NFref>
      </ide>
      <emit>
        <CNPJ>14200166000187</CNPJ>
        <xNome>Loja &amp; Cia Ltda</xNome>
        <xFant>Loja</xFant>
        <enderEmit>
          <xLgr>Rua Direita</xLgr>
          <nro>10</nro>
          <xBairro>S&#233; &#x26; Centro</xBairro>
          <cMun>3550308</cMun>
          <xMun>São Paulo</xMun>
          <UF>SP</UF>
          <CEP>01001000</CEP>
          <cPais>1058</cPais>
          <xPais>Brasil</xPais>
          <fone>1133334444</fone>
        </enderEmit>
        <IE>123456789110</IE>
        <CRT>1</CRT>
      </emit>
      <dest>
        <CPF>12345678909</CPF>
        <xNome>Fulano de Tal</xNome>
        <enderDest>
          <xLgr>Av. Brasil</xLgr>
          <nro>S/N</nro>
          <xBairro>Jardim</xBairro>
          <cMun>3304557</cMun>
          <xMun>Rio de Janeiro</xMun>
          <UF>RJ</UF>
          <CEP>20040002</CEP>
        </enderDest>
        <indIEDest>9</indIEDest>
        <email>fulano@example.com</email>
      </dest>
      <det nItem="3">
        <prod>
          <cProd>A3</cProd>
          <cEAN>SEM GTIN</cEAN>
          <xProd>Produto tres</xProd>
          <NCM>61091000</NCM>
          <CFOP>6102</CFOP>
          <uCom>UN</uCom>
          <qCom>2.0000</qCom>
          <vUnCom>10.5000000001</vUnCom>
          <vProd>21.00</vProd>
          <cEANTrib>SEM GTIN</cEANTrib>
          <uTrib>UN</uTrib>
          <qTrib>2.0000</qTrib>
          <vUnTrib>10.5000000001</vUnTrib>
          <indTot>1</indTot>
        </prod>
        <imposto>
          <vTotTrib>1.23</vTotTrib>
          <ICMS>
            <ICMSPart>
              <orig>0</orig>
              <CST>10</CST>
              <modBC>3</modBC>
              <vBC>21.00</vBC>
              <pICMS>12.0000</pICMS>
              <vICMS>2.52</vICMS>
              <modBCST>4</modBCST>
              <vBCST>25.00</vBCST>
              <pICMSST>18.0000</pICMSST>
              <vICMSST>1.98</vICMSST>
              <pBCOp>100.0000</pBCOp>
              <UFST>RJ</UFST>
            </ICMSPart>
          </ICMS>
          <IPI>
            <cEnq>999</cEnq>
          </IPI>
          <PIS>
            <PISAliq>
              <CST>01</CST>
              <vBC>21.00</vBC>
              <pPIS>1.6500</pPIS>
              <vPIS>0.35</vPIS>
            </PISAliq>
          </PIS>
          <COFINS>
            <COFINSAliq>
              <CST>01</CST>
              <vBC>21.00</vBC>
              <pCOFINS>7.6000</pCOFINS>
              <vCOFINS>1.60</vCOFINS>
            </COFINSAliq>
          </COFINS>
        </imposto>
        <infAdProd>primeira linha
segunda linha</infAdProd>
      </det>
      <det nItem="1">
        <prod>
          <cProd>A1</cProd>
          <xProd>Produto um</xProd>
          <CFOP>6102</CFOP>
          <qCom>1.0000</qCom>
          <vUnCom>30.0000000000</vUnCom>
          <vProd>30.00</vProd>
          <indTot>0</indTot>
        </prod>
        <imposto>
          <ICMS>
            <ICMS60>
              <orig>2</orig>
              <CST>60</CST>
              <vBCSTRet>0.00</vBCSTRet>
            </ICMS60>
          </ICMS>
        </imposto>
      </det>
      <det nItem="2">
        <prod>
          <cProd>A2</cProd>
          <xProd>Produto dois</xProd>
          <CFOP>6102</CFOP>
          <qCom>1.5000</qCom>
          <vUnCom>8.0000000000</vUnCom>
          <vProd>12.00</vProd>
        </prod>
        <imposto>
          <ICMS>
            <ICMSST>
              <orig>0</orig>
              <CST>41</CST>
              <vBCSTRet>0.00</vBCSTRet>
              <vICMSSTRet>0.00</vICMSSTRet>
              <vBCSTDest>0.00</vBCSTDest>
              <vICMSSTDest>0.00</vICMSSTDest>
            </ICMSST>
          </ICMS>
          <IPI>
            <cEnq>999</cEnq>
            <IPITrib>
              <CST>50</CST>
              <vBC>12.00</vBC>
              <pIPI>10.0000</pIPI>
              <vIPI>1.20</vIPI>
            </IPITrib>
          </IPI>
        </imposto>
      </det>
      <total>
        <ICMSTot>
          <vBC>21.00</vBC>
          <vICMS>2.52</vICMS>
          <vProd>63.00</vProd>
          <vIPI>1.20</vIPI>
          <vNF>1.234,56</vNF>
        </ICMSTot>
      </total>
      <transp>
        <modFrete>9</modFrete>
      </transp>
      <pag>
        <detPag>
          <tPag>01</tPag>
          <vPag>70.00</vPag>
        </detPag>
        <detPag>
          <indPag>1</indPag>
          <tPag>03</tPag>
          <vPag>10.00</vPag>
          <card>
            <tpIntegra>2</tpIntegra>
            <tBand>02</tBand>
          </card>
        </detPag>
        <vTroco>17.00</vTroco>
      </pag>
      <infAdic>
        <infCpl>Obrigado pela preferência</infCpl>
        <obsCont xCampo="Vendedor">
          <xTexto>Ana</xTexto>
        </obsCont>
      </infAdic>
    </infNFe>
    <infNFeSupl>
      <qrCode><![CDATA[https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35200514200166000187550010000000071123456786|2|2|1|ABC]]></qrCode>
      <urlChave>https://www.homologacao.nfce.fazenda.sp.gov.br/consulta</urlChave>
    </infNFeSupl>
    <Signature xmlns="http://www.w3.org/2000/09/xmldsig#">
      <SignedInfo>
        <Reference URI="#NFe35200514200166000187550010000000071123456786">
          <DigestValue>ZGlnZXN0</DigestValue>
        </Reference>
      </SignedInfo>
      <SignatureValue>c2lnbmF0dXJl</SignatureValue>
      <KeyInfo>
        <X509Data>
          <X509Certificate>Y2VydA==</X509Certificate>
        </X509Data>
      </KeyInfo>
    </Signature>
  </NFe>
  <protNFe versao="4.00">
    <infProt Id="ID135200000000001">
      <tpAmb>2</tpAmb>
      <verAplic>SP_NFE_PL009_V4</verAplic>
      <chNFe>35200514200166000187550010000000071123456786</chNFe>
      <dhRecbto>2020-05-04T10:12:13-03:00</dhRecbto>
      <nProt>135200000000001</nProt>
      <digVal>ZGlnZXN0</digVal>
      <cStat>100</cStat>
      <xMotivo>Autorizado o uso da NF-e</xMotivo>
    </infProt>
  </protNFe>
</nfeProc>
)";

// Reads the whole of kNotaManual and checks it field by field, including fields the note leaves
// out, because the value an absent tag yields is part of what callers get.
TEST(TNFeR, HandMadeNoteReadsIntoItsFields) {
  Leitura l;
  // Kept in a variable because the text is needed again at the end, where it is compared with what
  // the tag reader holds after the reading.
  const std::string xml = ComCrLf(kNotaManual);
  l.Ler(xml);
  const TNFe& n = *l.nfe;
  // This has to stop the test on a wrong count, since the three references below index the list
  // directly.
  ASSERT_EQ(n.det.Count(), 3);
  // Items stay in the order of the text and are not sorted by nItem. The note lists 3, 1, 2, so
  // det[0] is item 3; the variables are named after nItem and not after the index.
  const TDetCollectionItem& i3 = n.det[0];
  const TDetCollectionItem& i1 = n.det[1];
  const TDetCollectionItem& i2 = n.det[2];

  // Both sides are held as strings so that numbers, enums, dates and text fit one table. Enum
  // values are compared through their integer values, so a mismatch on one of them shows two
  // numbers and the field name has to tell which enum is meant.
  struct Campo {
    const char* nome;
    std::string lido;
    std::string esperado;
  };
  // Several rows pin a conversion and not just a copy. The CEP 01001000 is an integer and loses
  // its leading zero; the total 1.234,56 reads as 1234.5600; a missing country gives 1058 and
  // BRASIL; a missing indTot reads as itNaoSomaTotalNFe. The CST depends on its group as well as
  // on its digits: 10 inside ICMSPart is cstPart10 and 41 inside ICMSST is cstRep41. The CR LF
  // inside infAdProd vanishes, joining the two lines without a space.
  const std::vector<Campo> campos = {
      {"infNFe.Id", n.infNFe.Id, "NFe35200514200166000187550010000000071123456786"},
      {"infNFe.versao", Num(n.infNFe.versao), "4"},
      {"ide.cNF", std::to_string(n.ide.cNF), "12345678"},
      {"ide.natOp", n.ide.natOp, "VENDA DE MERCADORIA"},
      {"ide.indPag", std::to_string(n.ide.indPag), std::to_string(ipNenhum)},
      {"ide.dhEmi", Data(n.ide.dhEmi), "2020-05-04 10:11:12"},
      {"ide.dhSaiEnt", Data(n.ide.dhSaiEnt), "2020-05-04 11:00:00"},
      {"ide.tpNF", std::to_string(n.ide.tpNF), std::to_string(tnSaida)},
      {"ide.idDest", std::to_string(n.ide.idDest), std::to_string(doInterestadual)},
      {"ide.tpAmb", std::to_string(n.ide.tpAmb), std::to_string(taHomologacao)},
      {"ide.indIntermed", std::to_string(n.ide.indIntermed), std::to_string(iitSemOperacao)},
      {"ide.NFref.Count", std::to_string(n.ide.NFref.Count()), "2"},
      {"NFref[0].refNFe", n.ide.NFref[0].refNFe, "35200414200166000187550010000000061123456780"},
      {"NFref[0].refNF.nNF", std::to_string(n.ide.NFref[0].refNF.nNF), "0"},
      {"NFref[1].refNF.CNPJ", n.ide.NFref[1].refNF.CNPJ, "14200166000187"},
      {"NFref[1].refNF.mod", std::to_string(n.ide.NFref[1].refNF.mod), "1"},
      {"NFref[1].refNF.nNF", std::to_string(n.ide.NFref[1].refNF.nNF), "99"},
      {"NFref[1].refECF.mod", std::to_string(n.ide.NFref[1].refECF.mod),
       std::to_string(ECFModRefVazio)},
      {"emit.CNPJCPF", n.emit.CNPJCPF, "14200166000187"},
      {"emit.xNome", n.emit.xNome, "Loja & Cia Ltda"},
      {"emit.CRT", std::to_string(n.emit.CRT), std::to_string(crtSimplesNacional)},
      {"enderEmit.xMun", n.emit.enderEmit.xMun, "São Paulo"},
      {"enderEmit.xBairro", n.emit.enderEmit.xBairro, "Sé & Centro"},
      {"enderEmit.CEP", std::to_string(n.emit.enderEmit.CEP), "1001000"},
      {"enderEmit.xPais", n.emit.enderEmit.xPais, "Brasil"},
      {"dest.CNPJCPF", n.dest.CNPJCPF, "12345678909"},
      {"dest.indIEDest", std::to_string(n.dest.indIEDest), std::to_string(inNaoContribuinte)},
      {"dest.email", n.dest.email, "fulano@example.com"},
      {"enderDest.cPais", std::to_string(n.dest.enderDest.cPais), "1058"},
      {"enderDest.xPais", n.dest.enderDest.xPais, "BRASIL"},
      {"det[0].nItem", std::to_string(i3.prod.nItem), "3"},
      {"det[1].nItem", std::to_string(i1.prod.nItem), "1"},
      {"det[2].nItem", std::to_string(i2.prod.nItem), "2"},
      {"det[0].cProd", i3.prod.cProd, "A3"},
      {"det[1].cProd", i1.prod.cProd, "A1"},
      {"det[2].cProd", i2.prod.cProd, "A2"},
      {"det[0].CFOP", i3.prod.CFOP, "6102"},
      {"det[0].qCom", Din(i3.prod.qCom), "2.0000"},
      {"det[0].vUnCom", Num(i3.prod.vUnCom), "10.5000000001"},
      {"det[0].indTot", std::to_string(i3.prod.indTot), std::to_string(itSomaTotalNFe)},
      {"det[1].indTot", std::to_string(i1.prod.indTot), std::to_string(itNaoSomaTotalNFe)},
      {"det[2].indTot (absent)", std::to_string(i2.prod.indTot), std::to_string(itNaoSomaTotalNFe)},
      {"det[0].infAdProd", i3.infAdProd, "primeira linhasegunda linha"},
      {"det[0].vTotTrib", Din(i3.imposto.vTotTrib), "1.2300"},
      {"det[0].ICMS.CST", std::to_string(i3.imposto.ICMS.CST), std::to_string(cstPart10)},
      {"det[0].ICMS.pBCOp", Din(i3.imposto.ICMS.pBCOp), "100.0000"},
      {"det[0].ICMS.UFST", i3.imposto.ICMS.UFST, "RJ"},
      {"det[0].ICMS.modBCST", std::to_string(i3.imposto.ICMS.modBCST),
       std::to_string(dbisMargemValorAgregado)},
      {"det[1].ICMS.CST", std::to_string(i1.imposto.ICMS.CST), std::to_string(cst60)},
      {"det[1].ICMS.orig", std::to_string(i1.imposto.ICMS.orig),
       std::to_string(oeEstrangeiraAdquiridaBrasil)},
      {"det[2].ICMS.CST", std::to_string(i2.imposto.ICMS.CST), std::to_string(cstRep41)},
      {"det[0].IPI.CST (exit note)", std::to_string(i3.imposto.IPI.CST), std::to_string(ipi03)},
      {"det[0].IPI.cEnq", i3.imposto.IPI.cEnq, "999"},
      {"det[2].IPI.CST", std::to_string(i2.imposto.IPI.CST), std::to_string(ipi50)},
      {"det[2].IPI.vIPI", Din(i2.imposto.IPI.vIPI), "1.2000"},
      {"det[0].PIS.CST", std::to_string(i3.imposto.PIS.CST), std::to_string(pis01)},
      {"det[0].COFINS.pCOFINS", Din(i3.imposto.COFINS.pCOFINS), "7.6000"},
      {"ICMSTot.vProd", Din(n.total.ICMSTot.vProd), "63.0000"},
      {"ICMSTot.vNF", Din(n.total.ICMSTot.vNF), "1234.5600"},
      {"transp.modFrete", std::to_string(n.transp.modFrete), std::to_string(mfSemFrete)},
      {"pag.Count", std::to_string(n.pag.Count()), "2"},
      {"pag.vTroco", Din(n.pag.vTroco), "17.0000"},
      {"pag[0].indPag", std::to_string(n.pag[0].indPag), std::to_string(ipNenhum)},
      {"pag[0].tPag", std::to_string(n.pag[0].tPag), std::to_string(fpDinheiro)},
      {"pag[0].tBand", std::to_string(n.pag[0].tBand), std::to_string(bcNenhum)},
      {"pag[1].indPag", std::to_string(n.pag[1].indPag), std::to_string(ipPrazo)},
      {"pag[1].tPag", std::to_string(n.pag[1].tPag), std::to_string(fpCartaoCredito)},
      {"pag[1].tpIntegra", std::to_string(n.pag[1].tpIntegra), std::to_string(tinNaoIntegrado)},
      {"pag[1].tBand", std::to_string(n.pag[1].tBand), std::to_string(bcMasterCard)},
      {"infAdic.infCpl", n.infAdic.infCpl, "Obrigado pela preferência"},
      {"obsCont[0].xCampo", n.infAdic.obsCont[0].xCampo, "Vendedor"},
      {"obsCont[0].xTexto", n.infAdic.obsCont[0].xTexto, "Ana"},
      {"infNFeSupl.qrCode", n.infNFeSupl.qrCode,
       "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p="
       "35200514200166000187550010000000071123456786|2|2|1|ABC"},
      {"infNFeSupl.urlChave", n.infNFeSupl.urlChave,
       "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"},
      {"Signature.URI", n.Signature.URI(), "#NFe35200514200166000187550010000000071123456786"},
      {"Signature.DigestValue", n.Signature.DigestValue(), "ZGlnZXN0"},
      {"Signature.SignatureValue", n.Signature.SignatureValue(), "c2lnbmF0dXJl"},
      {"Signature.X509Certificate", n.Signature.X509Certificate(), "Y2VydA=="},
      {"protNFe.tpAmb", std::to_string(n.protNFe.tpAmb), std::to_string(taHomologacao)},
      {"protNFe.verAplic", n.protNFe.verAplic, "SP_NFE_PL009_V4"},
      {"protNFe.dhRecbto", Data(n.protNFe.dhRecbto), "2020-05-04 10:12:13"},
      {"protNFe.nProt", n.protNFe.nProt, "135200000000001"},
      {"protNFe.cStat", std::to_string(n.protNFe.cStat), "100"},
      {"protNFe.xMotivo", n.protNFe.xMotivo, "Autorizado o uso da NF-e"},
  };
  for (const Campo& c : campos) {
    // The trace names the field in a failure message, which would otherwise show just the two
    // strings. EXPECT_EQ goes on after a mismatch, so one run lists every field that differs.
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(c.lido, c.esperado);
  }
  // The given text is put back as the tag reader reads it: the QR code's
  // CDATA written as text.
  EXPECT_EQ(l.leitor->Leitor().Arquivo(), TextoSoDeElementos(xml)) << "the given text is put back";
  // Makes sure the note really holds a CDATA section. If someone edited it out of kNotaManual, the
  // comparison above would no longer cover the conversion from CDATA to plain text.
  EXPECT_NE(xml.find("<![CDATA["), std::string::npos);
}

// Builds a minimal note around `corpo` (the groups after ide) for `versao`.
std::string Nota(const std::string& versao, const std::string& ide, const std::string& corpo,
                 const std::string& id = "NFe35200514200166000187550010000000071123456786") {
  // The pieces are pasted in as they are, without escaping, so callers must pass ready markup,
  // with & written as an entity. The attributes come as versao and then Id, the opposite of
  // kNotaManual, so between them the tests cover both orders.
  return "<NFe><infNFe versao=\"" + versao + "\" Id=\"" + id + "\"><ide>" + ide + "</ide>" + corpo +
         "</infNFe></NFe>";
}

// An attribute whose value cannot be used counts as missing: an Id without digits, or a version
// that is empty, negative, made of letters or has two separators, raises the same message as an
// attribute that is not there. A single decimal comma is accepted, as the 4,00 of kNotaManual
// shows.
TEST(TNFeR, MissingIdOrVersionRaisesPlatformError) {
  // The first and last cases are written out by hand because Nota puts both attributes into every
  // note it builds.
  const struct {
    const char* nome;
    std::string xml;
    const char* mensagem;
  } casos[] = {
      {"no Id", "<NFe><infNFe versao=\"4.00\"><ide/></infNFe></NFe>", "Não encontrei o atributo: Id"},
      {"Id without digits", Nota("4.00", "", "", "NFe"), "Não encontrei o atributo: Id"},
      {"version of letters", Nota("quatro", "", ""), "Não encontrei o atributo: versao"},
      {"version -1", Nota("-1", "", ""), "Não encontrei o atributo: versao"},
      {"empty version", Nota("", "", ""), "Não encontrei o atributo: versao"},
      {"version with two separators", Nota("4.0.0", "", ""), "Não encontrei o atributo: versao"},
      {"no version", "<NFe><infNFe Id=\"NFe3520\"><ide/></infNFe></NFe>",
       "Não encontrei o atributo: versao"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh document and reader for each case, so that nothing left by one failed reading can
    // influence the next.
    Leitura l;
    l.leitor->Leitor().SetArquivo(c.xml);
    try {
      l.leitor->LerXml();
      // ADD_FAILURE records the failure without throwing, so it does not land in the catch below.
      // Catching by hand instead of using EXPECT_THROW gives access to the message, which is what
      // tells a missing Id from a missing version.
      ADD_FAILURE() << "no exception";
    } catch (const platform::Error& e) {
      EXPECT_STREQ(e.what(), c.mensagem);
    }
  }
}

// Covers the fields where a bad value raises an exception instead of turning into a default, and
// what the document and the tag reader hold afterwards. A failed reading is not rolled back:
// fields read before the failing one keep their new values.
TEST(TNFeR, StrictConversionsStopTheReading) {
  const std::string ide = "<tpNF>1</tpNF>";
  {
    SCOPED_TRACE("tpGuia 8");
    Leitura l;
    // UFGuia is put before tpGuia on purpose: it is read first, so finding it filled shows how far
    // the reading came. The code 8 has no TtpGuia value and raises, whereas an empty tpGuia reads
    // as tpgNenhum in a later test.
    l.leitor->Leitor().SetArquivo(Nota(
        "4.00", ide,
        "<agropecuario><guiaTransito><UFGuia>SP</UFGuia><tpGuia>8</tpGuia></guiaTransito>"
        "</agropecuario>"));
    try {
      l.leitor->LerXml();
      ADD_FAILURE() << "no exception";
    } catch (const EFiscalException& e) {
      EXPECT_STREQ(e.what(), "Valor string inválido para TtpGuia: 8");
    }
    EXPECT_EQ(l.nfe->agropecuario.guiaTransito.UFGuia, "SP") << "filled up to the failing field";
  }
  // The municipality code of retTransp is converted strictly, so it fails both when the tag is
  // absent, as in the first text, and when it holds something other than a number, as in the
  // second. This differs from integers such as qVol, where -3 quietly reads as 3.
  for (const char* retTransp :
       {"<retTransp><vServ>1.00</vServ></retTransp>", "<retTransp><cMunFG>35x</cMunFG></retTransp>"}) {
    SCOPED_TRACE(retTransp);
    Leitura l;
    l.leitor->Leitor().SetArquivo(
        Nota("4.00", ide, std::string("<transp><modFrete>0</modFrete>") + retTransp + "</transp>"));
    try {
      l.leitor->LerXml();
      ADD_FAILURE() << "no exception";
    } catch (const EVariantTypeCastError& e) {
      EXPECT_STREQ(e.what(), "Could not convert variant of type (String) into type (Integer)");
    }
    // The first text holds a vServ of 1.00, which is 10000 in raw units of a ten-thousandth. The
    // second has no vServ and expects 0. In both, vServ is settled before cMunFG fails.
    const bool comValor = std::string(retTransp).find("<vServ>") != std::string::npos;
    EXPECT_EQ(l.nfe->transp.retTransp.vServ.Raw(), comValor ? 10000 : 0)
        << "filled up to the failing field";
  }
  {
    // The dia attribute of forDia is required: without it the conversion to an integer raises,
    // just as for a missing cMunFG, even though the qtde inside the group is valid.
    SCOPED_TRACE("forDia without dia");
    Leitura l;
    l.leitor->Leitor().SetArquivo(
        Nota("4.00", ide, "<cana><safra>2020</safra><forDia><qtde>1.0</qtde></forDia></cana>"));
    EXPECT_THROW(l.leitor->LerXml(), EVariantTypeCastError);
  }
  {
    SCOPED_TRACE("nItem not an integer");
    Leitura l;
    // The total group at the end is needed for the case to work at all. Without it no item would
    // be read, so the bad nItem would not be reached.
    l.leitor->Leitor().SetArquivo(Nota(
        "4.00", ide,
        "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det><det nItem=\"x\"><prod/></det><total/>"));
    try {
      l.leitor->LerXml();
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "'x' is not a valid integer value");
    }
    // The first item was complete before the second failed, so it stays in the list. A caller that
    // catches the exception therefore finds a partly filled document.
    EXPECT_EQ(l.nfe->det.Count(), 1);
    // A failure among the items leaves the tag reader holding the text of one item, led by the
    // word Item, and not the whole note. Anyone who goes on using the reader after such an
    // exception must set its text again. The 16 characters compared are the five of that word and
    // its space plus the eleven up to the equals sign.
    EXPECT_EQ(l.leitor->Leitor().Arquivo().substr(0, 16), "Item <det nItem=");
  }
  {
    SCOPED_TRACE("a malformed date");
    Leitura l;
    // Month 13 and day 45 have the right shape but are no real date, so the conversion raises
    // instead of giving an empty date.
    l.leitor->Leitor().SetArquivo(Nota("4.00", "<dhEmi>2020-13-45T10:00:00</dhEmi>", ""));
    EXPECT_THROW(l.leitor->LerXml(), EConvertError);
  }
}

// A number that reads but does not fit its field stops the reading instead of
// becoming 0; one that fits, exponent or not, reads as written.
TEST(TNFeRLimitesTest, NumbersTooLargeForTheirFieldRaiseEConvertError) {
  // The limit depends on the type of the field. 1e308 still fits a double, yet is too large for
  // the currency field vProd; vUnCom is a real, so it takes 1e999 to overflow it. The 23 digits in
  // qCom show that plain notation is held to the same limit as an exponent.
  const struct {
    const char* nome;
    std::string prod;
    const char* mensagem;  // nullptr: read
  } casos[] = {
      {"qCom de 23 dígitos", "<qCom>12345678901234567890123</qCom>",
       "'12345678901234567890123' is not a valid floating point value"},
      {"vProd 1e308", "<vProd>1e308</vProd>", "'1e308' is not a valid floating point value"},
      {"vUnCom 1e999", "<vUnCom>1e999</vUnCom>", "'1e999' is not a valid floating point value"},
      {"vProd 1e3", "<vProd>1e3</vProd>", nullptr},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Leitura l;
    l.leitor->Leitor().SetArquivo(
        Nota("4.00", "", "<det nItem=\"1\"><prod><cProd>A</cProd>" + caso.prod + "</prod></det><total/>"));
    // A null message marks a case that must read. 1e3 is one thousand, and at 10000 raw units to
    // one that makes 10000000. The comparison looks at vProd, so another readable case added to
    // the table would have to use that tag and amount.
    if (caso.mensagem == nullptr) {
      ASSERT_TRUE(l.leitor->LerXml());
      EXPECT_EQ(l.nfe->det[0].prod.vProd, Currency::FromRaw(10000000));
      continue;
    }
    try {
      l.leitor->LerXml();
      ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), caso.mensagem);
    }
  }
}

// The number in nItem may be padded: 02 reads as 2 and a blank followed by 3 reads as 3. What
// matters is that the groups of such an item are still taken from that item, and not from a
// neighbour or from nowhere.
TEST(TNFeR, ItemNumberWithLeadingZerosOrBlanksReadsItsOwnGroups) {
  Leitura l;
  l.Ler(Nota("4.00", "<tpNF>1</tpNF>",
             "<det nItem=\"1\"><prod><cProd>PRIMEIRO</cProd><vProd>1.00</vProd></prod>"
             "<imposto><ICMS><ICMS00><CST>00</CST></ICMS00></ICMS></imposto></det>"
             "<det nItem=\"02\"><prod><cProd>SEGUNDO</cProd><vProd>2.00</vProd></prod>"
             "<imposto><ICMS><ICMS20><CST>20</CST></ICMS20></ICMS></imposto></det>"
             "<det nItem=\" 3\"><prod><cProd>TERCEIRO</cProd></prod><imposto/></det>"
             "<total/>"));
  ASSERT_EQ(l.nfe->det.Count(), 3);
  // The amounts are raw currency values, so 2.00 is 20000. Item 3 has no vProd and must give 0,
  // which would fail if the 2.00 of item 2 carried over.
  const struct {
    int nItem;
    const char* cProd;
    int64_t vProd;
  } esperados[] = {{1, "PRIMEIRO", 10000}, {2, "SEGUNDO", 20000}, {3, "TERCEIRO", 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.nfe->det[i].prod.nItem, esperados[i].nItem);
    EXPECT_EQ(l.nfe->det[i].prod.cProd, esperados[i].cProd);
    EXPECT_EQ(l.nfe->det[i].prod.vProd.Raw(), esperados[i].vProd);
  }
  EXPECT_EQ(l.nfe->det[1].imposto.ICMS.CST, cst20);
  // Item 3 has an empty imposto, so its CST must stay at cst00. Item 2 holds 20 so that a borrowed
  // value would differ from that default.
  EXPECT_EQ(l.nfe->det[2].imposto.ICMS.CST, cst00) << "no taxes borrowed from item 2";
}

// XML lets a writer put whitespace inside tags; a note so written reads as
// its plain form does.
TEST(TNFeR, WhitespaceInsideTagsReadsAsThePlainNote) {
  // Takes the text by value and returns a changed copy, so the plain note stays available for
  // comparison. The search resumes after the inserted text, so a replacement that contains the
  // searched string is not replaced again. The searched string must not be empty, since an empty
  // one matches at every position and the loop would not end.
  auto trocar = [](std::string texto, const std::string& de, const std::string& para) {
    for (size_t p = texto.find(de); p != std::string::npos; p = texto.find(de, p + para.size()))
      texto.replace(p, de.size(), para);
    return texto;
  };
  const std::string plano = ComCrLf(kNotaManual);
  // The replacements cover different places for the whitespace: a blank or a tab before the end of
  // a closing tag, a tab between the name and an attribute, and a line break before an attribute
  // with a blank before its equals sign. The searched strings must match kNotaManual exactly, or
  // the step changes nothing and tests nothing.
  std::string espacado = trocar(plano, "</xNome>", "</xNome >");
  espacado = trocar(espacado, "<det nItem=", "<det\r\n  nItem =");
  espacado = trocar(espacado, "</det>", "</det\t>");
  espacado = trocar(espacado, "<infNFe Id=", "<infNFe\tId=");
  espacado = trocar(espacado, "</prod>", "</prod >");
  Leitura a, b;
  a.Ler(plano);
  b.Ler(espacado);
  EXPECT_EQ(b.nfe->infNFe.Id, a.nfe->infNFe.Id);
  // Compared with a literal and not with the plain reading, so the check would still fail if both
  // readings lost the name in the same way.
  EXPECT_EQ(b.nfe->emit.xNome, "Loja & Cia Ltda");
  EXPECT_EQ(b.nfe->dest.xNome, a.nfe->dest.xNome);
  // The loop indexes both lists by the count of the plain one, so the counts must agree before it
  // starts.
  ASSERT_EQ(b.nfe->det.Count(), a.nfe->det.Count());
  for (int i = 0; i < a.nfe->det.Count(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(b.nfe->det[i].prod.nItem, a.nfe->det[i].prod.nItem);
    EXPECT_EQ(b.nfe->det[i].prod.xProd, a.nfe->det[i].prod.xProd);
    EXPECT_EQ(b.nfe->det[i].prod.vProd, a.nfe->det[i].prod.vProd);
  }
  EXPECT_EQ(b.nfe->total.ICMSTot.vNF, a.nfe->total.ICMSTot.vNF);
}

// Single quotes are as valid as double ones in XML. They have to work for the Id and version,
// without which the reading stops, and for nItem, by which the items are told apart; the second
// item is checked to show that the reading moves past the first.
TEST(TNFeR, SingleQuotedAttributesReadTheirItems) {
  Leitura l;
  l.Ler("<?xml version='1.0' encoding='UTF-8'?><NFe><infNFe versao='4.00' "
        "Id='NFe35200514200166000187550010000000071123456786'><ide><mod>65</mod></ide>"
        "<det nItem='1'><prod><cProd>A</cProd></prod></det>"
        "<det nItem='2'><prod><cProd>B</cProd></prod></det><total/></infNFe></NFe>");
  EXPECT_EQ(l.nfe->infNFe.Id, "NFe35200514200166000187550010000000071123456786");
  EXPECT_EQ(l.nfe->ide.mod, 65);
  ASSERT_EQ(l.nfe->det.Count(), 2);
  EXPECT_EQ(l.nfe->det[1].prod.nItem, 2);
  EXPECT_EQ(l.nfe->det[1].prod.cProd, "B");
}

// Shows the two conditions for an item to be read: the text has a total group after it, and the
// item is closed before that group begins.
TEST(TNFeR, ItemsNeedTheirTotalAndTheirOwnClosingTag) {
  const std::string itens = "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>";
  {
    Leitura l;
    // A leftover item is put in first, so that a count of 0 proves the list was emptied. On a
    // fresh document the count would be 0 even if the reading had not touched the list.
    l.nfe->det.Add();
    l.Ler(Nota("4.00", "", itens));
    EXPECT_EQ(l.nfe->det.Count(), 0) << "no <total: no items, and the list is cleared";
  }
  {
    Leitura l;
    l.Ler(Nota("4.00", "", itens + "<det nItem=\"2\"><prod><cProd>B</cProd></prod><total/>"));
    EXPECT_EQ(l.nfe->det.Count(), 1) << "an item without </det> before <total is not read";
  }
}

// One text holds the tags of several layouts side by side, and only the version changes between
// the two readings. A tag present in the text but missing in the document was therefore skipped
// because of the version.
TEST(TNFeR, VersionGatesChooseTheTagsRead) {
  // The old dEmi and the newer dhEmi carry different days, so the value found in ide.dhEmi tells
  // which tag was used: 2020-05-04 in 3.10, 2009-02-03 in 2.00.
  const std::string ide =
      "<dEmi>2009-02-03</dEmi><hSaiEnt>08:09:10</hSaiEnt><dhEmi>2020-05-04T10:11:12-03:00</dhEmi>"
      "<idDest>2</idDest><indFinal>1</indFinal><indIntermed>1</indIntermed>";
  // The payments are two separate pag groups, each with its own tPag, unlike the single pag with
  // detPag groups inside it that kNotaManual uses for 4.00.
  const std::string corpo =
      "<dest><idEstrangeiro>X1</idEstrangeiro><indIEDest>9</indIEDest><IM>77</IM></dest>"
      "<det nItem=\"1\"><prod><CEST>2806300</CEST><indEscala>N</indEscala>"
      "<CNPJFab>11444777000161</CNPJFab><cBenef>SP123456</cBenef>"
      "<gCred><cCredPresumido>A1</cCredPresumido></gCred></prod></det>"
      "<total><ISSQNtot><vServ>5.00</vServ><dCompet>2020-01-02</dCompet></ISSQNtot></total>"
      "<pag><tPag>01</tPag><vPag>1.00</vPag></pag><pag><tPag>02</tPag><vPag>2.00</vPag></pag>";
  {
    SCOPED_TRACE("3.10");
    Leitura l;
    // The text has no vTroco, so a reading that handled it anyway would replace this 9 with zero.
    l.nfe->pag.vTroco = Currency::Units(9);
    l.Ler(Nota("3.10", ide, corpo));
    EXPECT_EQ(Data(l.nfe->ide.dhEmi), "2020-05-04 10:11:12");
    EXPECT_EQ(l.nfe->ide.idDest, doInterestadual);
    EXPECT_EQ(l.nfe->ide.indFinal, cfConsumidorFinal);
    EXPECT_EQ(l.nfe->ide.indIntermed, iitNenhum) << "4.00 tag not read in 3.10";
    EXPECT_EQ(l.nfe->total.ISSQNtot.cRegTrib, RTISSNenhum);
    EXPECT_EQ(Data(l.nfe->total.ISSQNtot.dCompet), "2020-01-02 00:00:00");
    ASSERT_EQ(l.nfe->pag.Count(), 2);
    EXPECT_EQ(l.nfe->pag[1].tPag, fpCheque);
    EXPECT_EQ(l.nfe->pag.vTroco, Currency::Units(9)) << "vTroco untouched before 4.00";
    EXPECT_EQ(l.nfe->dest.idEstrangeiro, "X1");
    EXPECT_EQ(l.nfe->dest.indIEDest, inNaoContribuinte);
    EXPECT_EQ(l.nfe->dest.IM, "77");
    ASSERT_EQ(l.nfe->det.Count(), 1);
    const TProd& prod = l.nfe->det[0].prod;
    // CEST is already read in 3.10, while indEscala, CNPJFab, cBenef and gCred beside it are not.
    // The product tags thus do not share one gate, and moving a tag to another gate changes which
    // notes fill it.
    EXPECT_EQ(prod.CEST, "2806300");
    EXPECT_EQ(prod.indEscala, ieNenhum) << "4.00 product tags not read in 3.10";
    EXPECT_EQ(prod.CNPJFab, "");
    EXPECT_EQ(prod.cBenef, "");
    EXPECT_EQ(prod.gCred.Count(), 0);
  }
  {
    SCOPED_TRACE("2.00");
    Leitura l;
    // Both values are set in advance to show that 2.00 leaves them alone. The text holds two
    // payments, so a reading that took them would not end with a count of 1, and cRegTrib, absent
    // from the text, would not stay at RTISSMEI if it were assigned as in 3.10.
    l.nfe->pag.Add();
    l.nfe->total.ISSQNtot.cRegTrib = RTISSMEI;
    l.Ler(Nota("2.00", ide, corpo));
    // In 2.00 the field dhEmi is filled from dEmi, which has no time, hence midnight. The hSaiEnt
    // below is the reverse: a time without a date, which falls on day zero, 1899-12-30.
    EXPECT_EQ(Data(l.nfe->ide.dhEmi), "2009-02-03 00:00:00");
    EXPECT_EQ(Data(l.nfe->ide.hSaiEnt), "1899-12-30 08:09:10");
    // The text says 2, but the tag is not read in this version, so the field keeps the value of a
    // new document.
    EXPECT_EQ(l.nfe->ide.idDest, doInterna);
    EXPECT_EQ(l.nfe->total.ISSQNtot.cRegTrib, RTISSMEI);
    EXPECT_EQ(l.nfe->total.ISSQNtot.vServ, Currency::Units(5));
    EXPECT_EQ(l.nfe->pag.Count(), 1) << "payments untouched before 3.00";
    EXPECT_EQ(l.nfe->dest.idEstrangeiro, "") << "3.00 recipient tags not read in 2.00";
    EXPECT_EQ(l.nfe->dest.indIEDest, inContribuinte) << "as the document held it";
    EXPECT_EQ(l.nfe->dest.IM, "");
  }
}

// The reader does not clear the document before it starts. What was there survives where the text
// lacks the whole group, but a group that is present overwrites its fields, emptying those whose
// tags are missing. Reusing one TNFe for two notes can therefore mix their data.
TEST(TNFeR, ReadingOverwritesOnlyWhatTheTextHolds) {
  Leitura l;
  // These values fall into two kinds. The text has no dest, protNFe or transp, so the recipient's
  // name, the protocol number and the volume must survive. The signature and the name in retirada
  // must be emptied, the first although its group is absent, the second because its group is there
  // without that tag.
  l.nfe->dest.xNome = "Anterior";
  l.nfe->protNFe.nProt = "999";
  l.nfe->transp.vol.Add();
  l.nfe->Signature.SetDigestValue("antigo");
  l.nfe->retirada.xNome = "x";
  l.Ler(Nota("4.00", "<cNF>00000000</cNF>",
             "<retirada><xLgr>Rua</xLgr></retirada>"
             "<infNFeSupl><qrCode>https://x/qr?p=1|2</qrCode></infNFeSupl>"));
  // A cNF made of zeros is stored as -2 and not as 0, so code that looks at this field must expect
  // a negative number.
  EXPECT_EQ(l.nfe->ide.cNF, -2);
  // This field is set even though the text has no dest group, so it does not follow the rule that
  // keeps the recipient's name. Under 2.00 it keeps the inContribuinte of a new document instead.
  EXPECT_EQ(l.nfe->dest.indIEDest, inNaoContribuinte);
  EXPECT_EQ(l.nfe->dest.xNome, "Anterior");
  EXPECT_EQ(l.nfe->protNFe.nProt, "999");
  EXPECT_EQ(l.nfe->transp.vol.Count(), 1);
  EXPECT_EQ(l.nfe->Signature.DigestValue(), "") << "an unsigned text empties the signature";
  EXPECT_EQ(l.nfe->retirada.xNome, "");
  // An address such as enderDest gets 1058 when its country is missing. Here the field stays 0, so
  // the two kinds of address must not be handled by one shared default.
  EXPECT_EQ(l.nfe->retirada.cPais, 0) << "no country default for retirada";
  EXPECT_EQ(l.nfe->infNFeSupl.qrCode, "https://x/qr?p=1|2");
}

TEST(TNFeR, ClosingGroupsOutOfPlaceAreStillFoundInTheWholeText) {
  // Groups that normally follow the items, written before them: the reading
  // must find them as a search of the whole text does.
  Leitura l;
  // Here compra stands before the items, and an infAdic stands inside an item as well as after the
  // total. The first match in the text wins, so the note's own infCpl, da nota, is passed over.
  // The total group after the item is what allows the item to be read.
  l.Ler(Nota("4.00", "",
             "<compra><xPed>P1</xPed></compra>"
             "<det nItem=\"1\"><prod><cProd>A</cProd></prod><infAdic><infCpl>no item</infCpl>"
             "</infAdic></det>"
             "<total><ICMSTot><vNF>1.00</vNF></ICMSTot></total>"
             "<infAdic><infCpl>da nota</infCpl></infAdic>"));
  EXPECT_EQ(l.nfe->compra.xPed, "P1");
  EXPECT_EQ(l.nfe->infAdic.infCpl, "no item") << "the first infAdic of the text";
  EXPECT_EQ(l.nfe->total.ICMSTot.vNF, Currency::Units(1));
  ASSERT_EQ(l.nfe->det.Count(), 1);

  Leitura assinada;
  // A Reference is placed inside ide, ahead of the real signature. The URI comes from the first
  // Reference in the whole text, while DigestValue occurs once and is found in its usual place, so
  // the two fields end up coming from different groups.
  assinada.Ler(Nota("4.00", "<Reference URI=\"#antes\"/>",
                    "<total/><Signature><Reference URI=\"#depois\"/>"
                    "<DigestValue>d</DigestValue></Signature>"));
  EXPECT_EQ(assinada.nfe->Signature.URI(), "#antes");
  EXPECT_EQ(assinada.nfe->Signature.DigestValue(), "d");
}

// Once the items are done the tag reader has the full note again, so a later failure does not
// leave a single item's text in it, as a bad nItem does. The item and the total are there to make
// the reading go through that switch first.
TEST(TNFeR, FailureAfterTheItemsLeavesTheGivenTextInTheReader) {
  Leitura l;
  const std::string xml =
      Nota("4.00", "", "<det nItem=\"1\"><prod/></det><total/><agropecuario><guiaTransito>"
                       "<tpGuia>8</tpGuia></guiaTransito></agropecuario>");
  l.leitor->Leitor().SetArquivo(xml);
  EXPECT_THROW(l.leitor->LerXml(), EFiscalException);
  // Comparing with xml directly works because the note has no CDATA, which the reader would
  // otherwise have written as plain text.
  EXPECT_EQ(l.leitor->Leitor().Arquivo(), xml);
}

// Two items exercise the optional groups. The first holds the repeated and nested ones, and the
// second leaves some of them out to show the fallback values.
TEST(TNFeR, ItemGroupsReadByPositionAndPresence) {
  Leitura l;
  l.Ler(Nota(
      "4.00", "<tpNF>0</tpNF>",
      "<det nItem=\"1\"><prod><cProd>C</cProd><indEscala>s</indEscala>"
      "<gCred><cCredPresumido>A1</cCredPresumido><pCredPresumido>1.123456</pCredPresumido>"
      "<vCredPresumido>2.25</vCredPresumido></gCred>"
      "<gCred><cCredPresumido>B2</cCredPresumido><pCredPresumido>3.00</pCredPresumido>"
      "<vCredPresumido>4.00</vCredPresumido></gCred>"
      "<CFOP>1102</CFOP>"
      "<DI><nDI>123</nDI><dDI>2020-01-02</dDI><tpViaTransp>01</tpViaTransp><tpIntermedio>2</tpIntermedio>"
      "<adi><nAdicao>1</nAdicao><cFabricante>F</cFabricante></adi><adi><nAdicao>2</nAdicao></adi></DI>"
      "<detExport><nDraw>20200001</nDraw></detExport>"
      "<comb><cProdANP>210203001</cProdANP><UFCons>SP</UFCons>"
      "<ICMSComb><vBCICMS>100.00</vBCICMS><vICMS>18.00</vICMS><vICMSST>1.50</vICMSST></ICMSComb>"
      "<ICMSInter><vICMSSTDest>2.00</vICMSSTDest></ICMSInter>"
      "<ICMSCons><vBCICMSSTCons>1.00</vBCICMSSTCons><UFcons>RJ</UFcons></ICMSCons></comb>"
      "</prod><imposto><ICMS><ICMS61><orig>0</orig><CST>61</CST><pRedAdRem>0.0000</pRedAdRem>"
      "<motRedAdRem>9</motRedAdRem><indDeduzDeson>0</indDeduzDeson></ICMS61></ICMS>"
      "<IPI><cEnq>999</cEnq></IPI></imposto>"
      "<obsItem><obsCont xCampo=\"a&amp;b\"><xTexto>t</xTexto></obsCont></obsItem></det>"
      "<det nItem=\"2\"><prod><comb><cProdANP>320102001</cProdANP><UFCons>MG</UFCons></comb>"
      "</prod><imposto><ICMS><ICMS15><CST>15</CST><pRedAdRem>10.00</pRedAdRem>"
      "<motRedAdRem>9</motRedAdRem></ICMS15></ICMS></imposto></det><total/>"));
  ASSERT_EQ(l.nfe->det.Count(), 2);
  const TDetCollectionItem& segundo = l.nfe->det[1];
  // The spelling differs between the levels: UFCons belongs to comb and UFcons to ICMSCons. The
  // second item has no ICMSCons and takes MG from the comb, while the first has one and must read
  // its own RJ, not the SP of its comb.
  EXPECT_EQ(segundo.prod.comb.ICMSCons.UFcons, "MG") << "without ICMSCons: the comb's UFCons";
  // Both items carry a motRedAdRem of 9, but it is read only when pRedAdRem is not zero. With
  // 10.00 it becomes mrarOutros here; with 0.0000 in the first item it is skipped and the field
  // keeps the value of a new document.
  EXPECT_EQ(segundo.imposto.ICMS.motRedAdRem, mrarOutros) << "pRedAdRem not 0: read";
  EXPECT_EQ(segundo.imposto.ICMS.indDeduzDeson, iddNenhum) << "absent: unset";
  const TDetCollectionItem& item = l.nfe->det[0];
  // The text has a small s, so the letter is matched without regard to case.
  EXPECT_EQ(item.prod.indEscala, ieRelevante);
  ASSERT_EQ(item.prod.gCred.Count(), 2);
  EXPECT_EQ(item.prod.gCred[1].cCredPresumido, "B2");
  // pCredPresumido is a double, so all six places survive. A currency field keeps four and would
  // cut 1.123456 short.
  EXPECT_DOUBLE_EQ(item.prod.gCred[0].pCredPresumido, 1.123456) << "a real field keeps every place";
  EXPECT_DOUBLE_EQ(item.prod.gCred[1].vCredPresumido, 4.0);
  // CFOP comes after the two gCred groups in the text, so this shows that reading a repeated group
  // does not lose the tags that follow it.
  EXPECT_EQ(item.prod.CFOP, "1102");
  ASSERT_EQ(item.prod.DI.Count(), 1);
  EXPECT_EQ(item.prod.DI[0].tpViaTransp, tvMaritima);
  EXPECT_EQ(item.prod.DI[0].tpIntermedio, fiContaOrdem);
  ASSERT_EQ(item.prod.DI[0].adi.Count(), 2);
  EXPECT_EQ(item.prod.DI[0].adi[1].nAdicao, 2);
  ASSERT_EQ(item.prod.detExport.Count(), 1);
  EXPECT_EQ(item.prod.detExport[0].nDraw, "20200001");
  EXPECT_EQ(item.prod.detExport[0].nRE, "");
  EXPECT_EQ(item.prod.comb.UFCons, "SP");
  EXPECT_EQ(item.prod.comb.ICMSCons.UFcons, "RJ");
  EXPECT_EQ(item.prod.comb.ICMSCons.vBCICMSSTCons, Currency::ParseOrZero("1.00"));
  // The names vICMS and vICMSST also belong to the ICMS taxes, and vICMSSTDest to the ICMSST
  // group. These checks make sure that the fuel group gets its own amounts.
  EXPECT_EQ(item.prod.comb.ICMSComb.vBCICMS, Currency::ParseOrZero("100.00"));
  EXPECT_EQ(item.prod.comb.ICMSComb.vICMS, Currency::ParseOrZero("18.00"));
  EXPECT_EQ(item.prod.comb.ICMSComb.vICMSST, Currency::ParseOrZero("1.50"));
  EXPECT_EQ(item.prod.comb.ICMSInter.vICMSSTDest, Currency::ParseOrZero("2.00"));
  EXPECT_EQ(item.imposto.ICMS.CST, cst61);
  EXPECT_EQ(item.imposto.ICMS.motRedAdRem, mrarTransporteColetivo) << "pRedAdRem 0: untouched";
  EXPECT_EQ(item.imposto.ICMS.indDeduzDeson, iddNao);
  EXPECT_EQ(item.imposto.IPI.CST, ipi53) << "entry note without IPITrib/IPINT";
  // Entities are decoded in attribute values too, not just in the text between tags.
  EXPECT_EQ(item.obsCont.xCampo, "a&b");
  EXPECT_EQ(item.obsCont.xTexto, "t");
}

TEST(TNFeR, SmallRulesOfPartiesReferencesAndAgriculturalGroup) {
  Leitura l;
  // A new document might already hold the expected regime, so another one is set first. The check
  // for crtRegimeNormal then proves that a missing CRT is assigned and not merely left alone.
  l.nfe->emit.CRT = crtSimplesNacional;
  // The text has both guiaTransito and defensivo. When guiaTransito is there the defensivo list is
  // neither read nor cleared, so this entry must still say antes and not R.
  l.nfe->agropecuario.defensivo.Add().nReceituario = "antes";
  l.Ler(Nota("4.00",
             "<NFref><refNFP><cUF>35</cUF><AAMM>2001</AAMM><CPF>12345678909</CPF><IE>ISENTO</IE>"
             "<mod>04</mod><serie>0</serie><nNF>12</nNF></refNFP></NFref>",
             "<emit><CNPJ>1</CNPJ><enderEmit><cMun>-3550308</cMun></enderEmit></emit>"
             "<det nItem=\"1\"><prod/><infAdProd>a\nb</infAdProd></det><total/>"
             "<agropecuario><guiaTransito><UFGuia>MT</UFGuia><tpGuia></tpGuia><nGuia>007</nGuia>"
             "</guiaTransito><defensivo><nReceituario>R</nReceituario></defensivo></agropecuario>"));
  const TNFe& n = *l.nfe;
  ASSERT_EQ(n.ide.NFref.Count(), 1);
  // The reference gives a CPF where others give a CNPJ; both tags lead to the same CNPJCPF field.
  EXPECT_EQ(n.ide.NFref[0].refNFP.CNPJCPF, "12345678909");
  EXPECT_EQ(n.ide.NFref[0].refNFP.mod, "4") << "the model's integer as text";
  EXPECT_EQ(n.ide.NFref[0].refNFP.nNF, 12);
  EXPECT_EQ(n.emit.CRT, crtRegimeNormal) << "an absent CRT reads as \"3\"";
  // Integers are built from the digits alone, so the minus sign of -3550308 is dropped and no
  // exception is raised.
  EXPECT_EQ(n.emit.enderEmit.cMun, 3550308);
  EXPECT_EQ(n.emit.enderEmit.xPais, "BRASIL");
  ASSERT_EQ(n.det.Count(), 1);
  // A line feed without a carriage return is kept, while the CR LF in kNotaManual disappears. The
  // result thus depends on how the file was saved, which is why that note goes through ComCrLf and
  // this one does not.
  EXPECT_EQ(n.det[0].infAdProd, "a\nb") << "a bare line feed stays";
  EXPECT_EQ(n.agropecuario.guiaTransito.tpGuia, tpgNenhum);
  // The field is text but passes through an integer, so 007 becomes 7. The model of the reference
  // above goes from 04 to 4 in the same way.
  EXPECT_EQ(n.agropecuario.guiaTransito.nGuia, "7");
  ASSERT_EQ(n.agropecuario.defensivo.Count(), 1);
  EXPECT_EQ(n.agropecuario.defensivo[0].nReceituario, "antes") << "guiaTransito leaves it";
}

// Reads the groups that follow the items in a note without items, mainly to check that repeated
// groups give one entry each and that nested lists stay with their parent.
TEST(TNFeR, ClosingGroupsReadTheirLists) {
  Leitura l;
  l.Ler(Nota(
      "4.00", "",
      "<total/><transp><modFrete>1</modFrete>"
      "<retTransp><vServ>10.00</vServ><CFOP>5352</CFOP><cMunFG>3550308</cMunFG></retTransp>"
      "<reboque><placa>AAA1111</placa></reboque><reboque><placa>BBB2222</placa></reboque>"
      "<vol><qVol>2</qVol><pesoL>1.500</pesoL><lacres><nLacre>L1</nLacre></lacres>"
      "<lacres><nLacre>L2</nLacre></lacres></vol><vol><qVol>-3</qVol></vol></transp>"
      "<cobr><fat><nFat>F1</nFat><vLiq>9.90</vLiq></fat><dup><nDup>001</nDup>"
      "<dVenc>2020-06-01</dVenc><vDup>4.95</vDup></dup><dup><nDup>002</nDup></dup></cobr>"
      "<infAdic><obsFisco xCampo=\"c\"><xTexto>d</xTexto></obsFisco>"
      "<procRef><nProc>1</nProc><indProc>9</indProc><tpAto>08</tpAto></procRef></infAdic>"
      "<cana><safra>2020/2021</safra><ref>05/2020</ref><forDia dia=\"3\"><qtde>1.0000000001</qtde>"
      "</forDia><qTotMes>1.0000000001</qTotMes><deduc><xDed>x</xDed><vDed>1.00</vDed></deduc></cana>"
      "<infRespTec><CNPJ>1</CNPJ><idCSRT>01</idCSRT></infRespTec>"
      "<agropecuario><defensivo><nReceituario>R1</nReceituario></defensivo></agropecuario>"));
  const TNFe& n = *l.nfe;
  EXPECT_EQ(n.transp.retTransp.cMunFG, 3550308);
  EXPECT_EQ(n.transp.retTransp.CFOP, "5352");
  ASSERT_EQ(n.transp.reboque.Count(), 2);
  EXPECT_EQ(n.transp.reboque[1].placa, "BBB2222");
  ASSERT_EQ(n.transp.vol.Count(), 2);
  EXPECT_EQ(n.transp.vol[0].lacres.Count(), 2);
  // 1.500 is 15000 in raw units of a ten-thousandth; the raw value is compared so that no
  // formatting comes between.
  EXPECT_EQ(n.transp.vol[0].pesoL.Raw(), 15000);
  // The second volume has no seals of its own. A count of 2 here would mean that the seals of the
  // first had been read again.
  EXPECT_EQ(n.transp.vol[1].lacres.Count(), 0);
  EXPECT_EQ(n.transp.vol[1].qVol, 3) << "integers keep only their digits";
  EXPECT_EQ(n.cobr.fat.nFat, "F1");
  ASSERT_EQ(n.cobr.dup.Count(), 2);
  EXPECT_EQ(Data(n.cobr.dup[0].dVenc), "2020-06-01 00:00:00");
  EXPECT_EQ(n.infAdic.obsFisco[0].xCampo, "c");
  EXPECT_EQ(n.infAdic.procRef[0].indProc, ipcOutros);
  ASSERT_EQ(n.cana.forDia.Count(), 1);
  EXPECT_EQ(n.cana.forDia[0].dia, 3);
  // The same text, 1.0000000001, goes into two kinds of field. The currency qtde keeps four places
  // and ends as exactly 1, raw 10000, while the real qTotMes on the next line keeps the last
  // digit.
  EXPECT_EQ(n.cana.forDia[0].qtde.Raw(), 10000);
  EXPECT_DOUBLE_EQ(n.cana.qTotMes, 1.0000000001);
  EXPECT_EQ(n.infRespTec.idCSRT, 1);
  // With no guiaTransito in the group the defensivo entries are read, the counterpart of the
  // earlier test where guiaTransito kept them from being read.
  ASSERT_EQ(n.agropecuario.defensivo.Count(), 1);
  EXPECT_EQ(n.agropecuario.defensivo[0].nReceituario, "R1");
}

}  // namespace
}  // namespace nfe
