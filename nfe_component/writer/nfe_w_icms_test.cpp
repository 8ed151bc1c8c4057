// ICMS groups against fragments written from the layout's group tables.
#include <functional>

#include <gtest/gtest.h>

#include "nfe_component/writer/nfe_w.h"
#include "nfe_component/writer/nfe_w_test_util.h"

namespace nfe {
namespace {

using testes::DocumentoMinimo;
using testes::TrechoAte;

// Amounts are given as decimal text with a point, so a row holds the digits that the XML shows:
// C("1.2345") comes out as 1.2345 in a field with four decimals and C("18") as 18.00 in one with
// two.
Currency C(const char* t) { return Currency::ParseOrZero(t); }

// One row of the table: how to build the document, which writer options to set, and what must come
// out. Rows are brace-initialised by position, so the order of the members is part of the table's
// format, and a new member belongs at the end with a default, as alerta has.
struct CasoICMS {
  // Becomes the last part of the test's name, so googletest needs it unique in the table and made
  // of ASCII letters, digits and underscores only.
  const char* nome;
  // Changes more than which tags exist: a pICMS of 18 is expected as 18.00 at 2.00 and 3.00, but
  // as 18.0000 at 3.10 and 4.00.
  double versao;
  // Decides whether CST or CSOSN selects the group. The rows expect CST for crtRegimeNormal and
  // crtSimplesExcessoReceita, and CSOSN for crtSimplesNacional and crtMEI, except that the
  // single-phase codes 02 and 53 win even under crtSimplesNacional.
  TpcnCRT crt;
  // Runs after the common defaults, so it may overwrite them. It gets the whole document as well
  // as the tax, because some rows depend on ide.tpAmb or ide.indFinal.
  std::function<void(TNFe&, TICMS&)> preparar;
  // Runs between construction of the writer and GerarXml. It is called without a check, and an
  // empty std::function would throw, so a row with no options passes Nada.
  std::function<void(TNFeW&)> opcoes;
  // The whole ICMS element, compared character by character. Tag order, number of decimals and the
  // absence of a tag are therefore all part of the expectation.
  const char* esperado;
  // A line the alert list must hold (IDs and descriptions show only there).
  const char* alerta = nullptr;
};

// Stands in for "no options", which lets the test body call opcoes in the same way for every row.
void Nada(TNFeW&) {}

// Holds no state of its own: the test body builds a new document and writer for each row, so rows
// can be added, moved or filtered without affecting one another.
class ICMSGoldenTest : public ::testing::TestWithParam<CasoICMS> {};

// The body goes from document to defaults, row changes, writer, options, generation and
// comparison. The order matters, since a row must be able to replace a default and the options
// must be in place before the XML is generated.
TEST_P(ICMSGoldenTest, WritesTheGroupOfTheLayoutTable) {
  const CasoICMS& caso = GetParam();
  TNFe nfe;
  // Has to come first: the item that the next statement indexes as det[0] must already exist.
  DocumentoMinimo(nfe, caso.versao, caso.crt);
  // A reference, so what the defaults and the row set lands in nfe itself, the object later handed
  // to the writer.
  TICMS& icms = nfe.det[0].imposto.ICMS;
  // Written as <orig>0</orig>. Rows about a missing origin replace it with oeVazio, which
  // ICMSSN102 leaves out for CSOSN 400 but ICMSSN101 writes as an empty tag with an alert.
  icms.orig = oeNacional;
  // Written as 3 where the group has a base block. Being set does not bring the block in: an
  // ICMS90 whose amounts are all zero still holds only orig and CST.
  icms.modBC = dbiValorOperacao;
  // The ST counterpart, written as 4. It too appears only together with the ST amounts, so the
  // groups where that block is optional stay short when the amounts are zero.
  icms.modBCST = dbisMargemValorAgregado;
  caso.preparar(nfe, icms);
  // Built only once the document is complete, so the result does not depend on whether the writer
  // would notice later changes to nfe.
  TNFeW w(nfe);
  caso.opcoes(w);
  // Fills both things checked below, the XML text and the alert list, so neither may be read
  // before this call.
  w.GerarXml();
  // The cut starts at the first <ICMS>, which matters for groups that are themselves named ICMS,
  // and the expected texts end before <PIS>. EXPECT rather than ASSERT lets the alert check run
  // even when the text differs.
  EXPECT_EQ(TrechoAte(w.Gerador().ArquivoFormatoXML(), "<ICMS>", "<PIS>"), caso.esperado);
  // A null alerta means that alerts are not examined at all. Such a row says nothing about whether
  // the writer reported something.
  if (caso.alerta) {
    // The full alert list is streamed into the failure message, because the XML alone does not
    // show which ID or description was used.
    EXPECT_TRUE(testes::Contem(testes::Alertas(w), caso.alerta)) << testes::Alertas(w);
  }
}

// Many rows come in pairs that differ in one input, such as layout, environment or a single
// amount, and so fix the exact point where a tag appears or disappears. Amounts are set by the row
// and expected back as given, so a product or a rounding noted below is the row's own arithmetic.
const CasoICMS kCasos[] = {
    {"Cst00Layout400", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst00; i.vBC = C("100"); i.pICMS = C("18"); i.vICMS = C("18"); },
     Nada,
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS></ICMS00></ICMS>"},
    {"Cst00Layout200RateWithTwoDecimals", 2.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst00; i.vBC = C("100"); i.pICMS = C("18"); i.vICMS = C("18"); },
     Nada,
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS00></ICMS>"},
    {"Cst00WithFcpHasNoFcpBase", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // The tax is 18% of 100, and the FCP value below it is 2% of the same 100.
       i.CST = cst00; i.vBC = C("100"); i.pICMS = C("18"); i.vICMS = C("18");
       // vBCFCP is positive here, yet the expected group has no such tag: ICMS00 carries only pFCP
       // and vFCP. Sharing the three-tag FCP block of ICMS10 with this group would break the row.
       i.vBCFCP = C("100"); i.pFCP = C("2"); i.vFCP = C("2");
     },
     Nada,
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><pFCP>2.0000</pFCP><vFCP>2.00</vFCP>"
     "</ICMS00></ICMS>"},
    {"Cst10WithFcpTriosAndStRelief", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // The ST value follows from these: 18% of 140 is 25.20, less the operation's own 18.00,
       // leaves 7.20.
       i.CST = cst10; i.vBC = C("100"); i.pICMS = C("18"); i.vICMS = C("18");
       // Only vFCP of its trio is set. One positive member is enough to bring in all three, so the
       // base and rate are written as 0.00 and 0.0000 ahead of 1.00.
       i.vFCP = C("1"); i.vBCST = C("140"); i.pICMSST = C("18"); i.vICMSST = C("7.2");
       // vFCPST does the same for the ST trio. The ST relief pair closes the group, with mdiOutros
       // written as 9.
       i.vFCPST = C("0.5"); i.vICMSSTDeson = C("3"); i.motDesICMSST = mdiOutros;
     },
     Nada,
     "<ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><vBCFCP>0.00</vBCFCP><pFCP>0.0000</pFCP>"
     "<vFCP>1.00</vFCP><modBCST>4</modBCST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
     "<vICMSST>7.20</vICMSST><vBCFCPST>0.00</vBCFCPST><pFCPST>0.0000</pFCPST>"
     "<vFCPST>0.50</vFCPST><vICMSSTDeson>3.00</vICMSSTDeson><motDesICMSST>9</motDesICMSST>"
     "</ICMS10></ICMS>"},
    {"Partition10ReductionKeepsTwoDecimals", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // The partition writes pRedBC with two decimals, 12.50, even at layout 4.00, where ICMS20
       // writes the same field with four, as in 10.0000. The rates around it keep four.
       i.CST = cstPart10; i.vBC = C("100"); i.pRedBC = C("12.5"); i.pICMS = C("18");
       // A margin of 40% on 100 gives the ST base of 140, and 18% of that less 18.00 gives 7.20.
       i.vICMS = C("18"); i.pMVAST = C("40"); i.vBCST = C("140"); i.pICMSST = C("18");
       // pBCOp and UFST close the group and travel together: in this partition either both are
       // written or neither is.
       i.vICMSST = C("7.2"); i.pBCOp = C("100"); i.UFST = "RJ";
     },
     Nada,
     "<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pRedBC>12.50</pRedBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST>"
     "<pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
     "<vICMSST>7.20</vICMSST><pBCOp>100.0000</pBCOp><UFST>RJ</UFST></ICMSPart></ICMS>"},
    // Presence tests want a positive value: a negative one counts as absent.
    {"Cst00NegativeFcpCountsAsAbsent", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst00; i.vBC = C("100"); i.pFCP = C("-2"); i.vFCP = C("-2"); },
     Nada,
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>0.0000</pICMS><vICMS>0.00</vICMS></ICMS00></ICMS>"},
    // The poverty fund of the operation and both reliefs belong to member 90
    // alone; the partition keeps only the ST poverty fund.
    {"Partition90LeavesMember90BlocksOut", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // Of these amounts only vFCPST survives, and it stands alone, without the zero base and
       // rate that ICMS10 would add. The same inputs under cst90 would also write vFCP and both
       // reliefs.
       i.CST = cstPart90; i.vFCP = C("1"); i.vFCPST = C("0.5"); i.vICMSDeson = C("3");
       // The base and ST blocks are missing as well, because their amounts are zero. The default
       // modBC and modBCST do not count as content.
       i.motDesICMS = mdiOutros; i.vICMSSTDeson = C("1"); i.motDesICMSST = mdiOutros;
     },
     Nada,
     "<ICMS><ICMSPart><orig>0</orig><CST>90</CST><vFCPST>0.50</vFCPST></ICMSPart></ICMS>"},
    {"Partition90NegativeOperationShareWritesBoth", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cstPart90; i.pBCOp = C("-1"); },
     Nada,
     "<ICMS><ICMSPart><orig>0</orig><CST>90</CST><pBCOp>-1.0000</pBCOp><UFST/></ICMSPart>"
     "</ICMS>"},
    // Texts are bounded from below too: a state of one letter, a benefit
    // code of three characters.
    {"Partition10OneLetterStateIsTooShort", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cstPart10; i.UFST = "S"; }, Nada,
     "<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>0.00</vBC>"
     "<pICMS>0.0000</pICMS><vICMS>0.00</vICMS><modBCST>4</modBCST><vBCST>0.00</vBCST>"
     "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST><pBCOp>0.0000</pBCOp><UFST>S</UFST>"
     "</ICMSPart></ICMS>",
     "ID:N24/UFST(UF para qual é devido o ICMS ST) - Tamanho menor que o mínimo permitido [S]."},
    {"Partition90OneLetterStateIsTooShort", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cstPart90; i.UFST = "S"; }, Nada,
     "<ICMS><ICMSPart><orig>0</orig><CST>90</CST><pBCOp>0.0000</pBCOp><UFST>S</UFST></ICMSPart>"
     "</ICMS>",
     "ID:N24/UFST(UF para qual é devido o ICMS ST) - Tamanho menor que o mínimo permitido [S]."},
    {"Cst51ShortBenefitCodeIsTooShort", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst51; i.cBenefRBC = "ABC"; }, Nada,
     "<ICMS><ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>0.0000</pRedBC>"
     "<cBenefRBC>ABC</cBenefRBC><vBC>0.00</vBC><pICMS>0.0000</pICMS><vICMSOp>0.00</vICMSOp>"
     "<pDif>0.0000</pDif><vICMSDif>0.00</vICMSDif><vICMS>0.00</vICMS></ICMS51></ICMS>",
     "ID:N14a/cBenefRBC(Código de Benefício Fiscal na UF aplicado ao item quando houver RBC.) - "
     "Tamanho menor que o mínimo permitido [ABC]."},
    {"Cst20Layout300HasNoRelief", 3.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst20; i.vICMSDeson = C("5"); i.motDesICMS = mdiOutros; },
     Nada,
     "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>0.00</pRedBC>"
     "<vBC>0.00</vBC><pICMS>0.00</pICMS><vICMS>0.00</vICMS></ICMS20></ICMS>"},
    {"Cst30WithReliefAndDeductionFlag", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // 18% of 10 is 1.80. This group has no block for the operation's own base, so the ST fields
       // follow CST directly.
       i.CST = cst30; i.vBCST = C("10"); i.pICMSST = C("18"); i.vICMSST = C("1.8");
       // mdiSuframa is written as 7 and iddSim as 1. The flag comes after the reason and belongs
       // to the relief block.
       i.vICMSDeson = C("5"); i.motDesICMS = mdiSuframa; i.indDeduzDeson = iddSim;
     },
     Nada,
     "<ICMS><ICMS30><orig>0</orig><CST>30</CST><modBCST>4</modBCST><vBCST>10.00</vBCST>"
     "<pICMSST>18.0000</pICMSST><vICMSST>1.80</vICMSST><vICMSDeson>5.00</vICMSDeson>"
     "<motDesICMS>7</motDesICMS><indDeduzDeson>1</indDeduzDeson></ICMS30></ICMS>"},
    {"Cst40Layout400WithoutReliefHoldsOrigAndCst", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst40; },
     Nada, "<ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS>"},
    {"Cst41Layout200WritesValueAndReason", 2.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst41; i.vICMS = C("5"); i.motDesICMS = mdiSuframa; },
     Nada,
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST><vICMS>5.00</vICMS><motDesICMS>7</motDesICMS>"
     "</ICMS40></ICMS>"},
    {"Cst50Layout400ReliefHasNoDeductionWhenUnset", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst50; i.vICMSDeson = C("5"); i.motDesICMS = mdiOutros; },
     Nada,
     "<ICMS><ICMS40><orig>0</orig><CST>50</CST><vICMSDeson>5.00</vICMSDeson>"
     "<motDesICMS>9</motDesICMS></ICMS40></ICMS>"},
    {"Cst40DeductionNoIsWrittenZero", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // "No" is a value of its own, written as 0. A flag left unset produces no tag, as the CST
       // 50 row shows, so the two states must not be merged.
       i.CST = cst40; i.vICMSDeson = C("5"); i.motDesICMS = mdiOutros; i.indDeduzDeson = iddNao;
     },
     Nada,
     "<ICMS><ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>5.00</vICMSDeson>"
     "<motDesICMS>9</motDesICMS><indDeduzDeson>0</indDeduzDeson></ICMS40></ICMS>"},
    {"Cst41ReliefCarriesTheGroupsOwnIds", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // The amount has 14 digits before the point, 17 characters once written as
       // 10000000000000.00, which exceeds the limit. That forces an alert line, the only place
       // where the field's ID N13a can be seen; the value itself is still written in full.
       i.CST = cst41; i.vICMSDeson = C("10000000000000"); i.motDesICMS = mdiOutros;
     },
     Nada,
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST><vICMSDeson>10000000000000.00</vICMSDeson>"
     "<motDesICMS>9</motDesICMS></ICMS40></ICMS>",
     "ID:N13a/vICMSDeson(Valor do ICMS Desoneração) - Tamanho maior que o máximo permitido"},
    {"Cst51WithoutBaseModality", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // Replaces the default modality. ICMS51 then leaves modBC out, while ICMS00 writes an empty
       // <modBC/> and reports the missing value.
       i.CST = cst51; i.modBC = dbiNenhum; i.vBC = C("100"); i.pICMS = C("18");
       // Full deferral: 18% of 100 is 18.00, all of it is deferred, and the remaining tax is 0.00.
       // vICMS is left unset and is still expected, so a zero tax does not drop the tag.
       i.vICMSOp = C("18"); i.pDif = C("100"); i.vICMSDif = C("18");
     },
     Nada,
     "<ICMS><ICMS51><orig>0</orig><CST>51</CST><pRedBC>0.0000</pRedBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMSOp>18.00</vICMSOp><pDif>100.0000</pDif>"
     "<vICMSDif>18.00</vICMSDif><vICMS>0.00</vICMS></ICMS51></ICMS>"},
    {"Cst51Layout310WithoutDeferralLeavesTheRateOut", 3.10, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // pDif is left at zero. At 3.10 that removes the pDif tag alone: vICMSDif stays as 0.00,
       // and the tax due equals the 18.00 of the operation.
       i.CST = cst51; i.vBC = C("100"); i.pICMS = C("18"); i.vICMSOp = C("18"); i.vICMS = C("18");
     },
     Nada,
     "<ICMS><ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>0.0000</pRedBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMSOp>18.00</vICMSOp><vICMSDif>0.00</vICMSDif><vICMS>18.00</vICMS>"
     "</ICMS51></ICMS>"},
    {"Cst51Layout310WithDeferralKeepsTheRate", 3.10, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // A positive pDif brings the tag back at 3.10, between vICMSOp and vICMSDif.
       i.CST = cst51; i.vBC = C("100"); i.pICMS = C("18"); i.vICMSOp = C("18"); i.pDif = C("50");
       // Half of 18.00 is deferred, 9.00, which leaves 9.00 due.
       i.vICMSDif = C("9"); i.vICMS = C("9");
     },
     Nada,
     "<ICMS><ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>0.0000</pRedBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMSOp>18.00</vICMSOp><pDif>50.0000</pDif><vICMSDif>9.00</vICMSDif>"
     "<vICMS>9.00</vICMS></ICMS51></ICMS>"},
    {"Cst51Layout400KeepsAZeroDeferralRate", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // The same amounts as in the 3.10 row without deferral, so only the layout differs: at 4.00
       // the zero rate is written as 0.0000 instead of being left out.
       i.CST = cst51; i.vBC = C("100"); i.pICMS = C("18"); i.vICMSOp = C("18"); i.vICMS = C("18");
     },
     Nada,
     "<ICMS><ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>0.0000</pRedBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMSOp>18.00</vICMSOp><pDif>0.0000</pDif><vICMSDif>0.00</vICMSDif>"
     "<vICMS>18.00</vICMS></ICMS51></ICMS>"},
    {"Cst60WithNothingRetainedHoldsOrigAndCst", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst60; }, Nada,
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
    {"Cst60Forced938Always", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst60; },
     [](TNFeW& w) { w.Opcoes().SetForcarGerarTagRejeicao938(fgtSempre); },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
     "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet></ICMS60></ICMS>"},
    {"Cst60Forced938Layout310HasNoConsumerRate", 3.10, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst60; },
     [](TNFeW& w) { w.Opcoes().SetForcarGerarTagRejeicao938(fgtSempre); },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet>"
     "<vICMSSTRet>0.00</vICMSSTRet></ICMS60></ICMS>"},
    {"Cst60Forced938OnlyInProductionIsOffInHomologation", 4.00, crtRegimeNormal,
     [](TNFe& n, TICMS& i) { i.CST = cst60; n.ide.tpAmb = taHomologacao; },
     [](TNFeW& w) { w.Opcoes().SetForcarGerarTagRejeicao938(fgtSomenteProducao); },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
    {"Cst60Forced938OnlyInProductionInProduction", 4.00, crtRegimeNormal,
     [](TNFe& n, TICMS& i) { i.CST = cst60; n.ide.tpAmb = taProducao; },
     [](TNFeW& w) { w.Opcoes().SetForcarGerarTagRejeicao938(fgtSomenteProducao); },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
     "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet></ICMS60></ICMS>"},
    {"Cst60Forced906ForFinalConsumerInHomologation", 4.00, crtRegimeNormal,
     [](TNFe& n, TICMS& i) {
       // Both conditions hold here: the environment matches the option and the consumer is final.
       // The four effective fields are then written although all are zero. The next row changes
       // only indFinal, and the block disappears.
       i.CST = cst60; n.ide.tpAmb = taHomologacao; n.ide.indFinal = cfConsumidorFinal;
     },
     [](TNFeW& w) { w.Opcoes().SetForcarGerarTagRejeicao906(fgtSomenteHomologacao); },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><pRedBCEfet>0.0000</pRedBCEfet>"
     "<vBCEfet>0.00</vBCEfet><pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet>"
     "</ICMS60></ICMS>"},
    {"Cst60Forced906NotForAConsumerWhoIsNotFinal", 4.00, crtRegimeNormal,
     [](TNFe& n, TICMS& i) { i.CST = cst60; n.ide.tpAmb = taHomologacao; n.ide.indFinal = cfNao; },
     [](TNFeW& w) { w.Opcoes().SetForcarGerarTagRejeicao906(fgtSomenteHomologacao); },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
    {"Cst60BelowLayout200WritesStValues", 1.10, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst60; i.vBCST = C("10"); i.vICMSST = C("1.8"); }, Nada,
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCST>10.00</vBCST><vICMSST>1.80</vICMSST>"
     "</ICMS60></ICMS>"},
    {"StTransfer60Layout310IsNamedICMS60", 3.10, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // cstRep60 is also written as CST 60, but it follows its own path: after the retained
       // values it writes the vBCSTDest and vICMSSTDest pair, which plain cst60 does not.
       i.CST = cstRep60; i.vBCSTRet = C("100"); i.vICMSSTRet = C("18"); i.vBCSTDest = C("100");
       i.vICMSSTDest = C("12");
     },
     Nada,
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet>"
     "<vICMSSTRet>18.00</vICMSSTRet><vBCSTDest>100.00</vBCSTDest><vICMSSTDest>12.00</vICMSSTDest>"
     "</ICMS60></ICMS>"},
    {"StTransfer60Layout400IsICMSSTWithRetainedFcp", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // At 4.00 the element is named ICMSST instead of ICMS60. vFCPSTRet is written alone,
       // without the base and rate that cst60 adds, and the unset destination pair still appears
       // as zeros.
       i.CST = cstRep60; i.vBCSTRet = C("100"); i.vICMSSTRet = C("18"); i.vFCPSTRet = C("1");
     },
     Nada,
     "<ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet>"
     "<vICMSSTRet>18.00</vICMSSTRet><vFCPSTRet>1.00</vFCPSTRet><vBCSTDest>0.00</vBCSTDest>"
     "<vICMSSTDest>0.00</vICMSSTDest></ICMSST></ICMS>"},
    {"Cst70Layout300WritesRelief", 3.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // A base of 100 reduced by 10% is 90, and 18% of 90 is 16.20. Layout 3.00 writes both
       // percentages with two decimals.
       i.CST = cst70; i.pRedBC = C("10"); i.vBC = C("90"); i.pICMS = C("18"); i.vICMS = C("16.2");
       // ICMS70 writes the relief already at 3.00, whereas the rows for CST 20, 30, 40 and 90 at
       // that layout expect the same inputs to be dropped. The layout test therefore cannot be
       // shared by these groups.
       i.vICMSDeson = C("5"); i.motDesICMS = mdiOutros;
     },
     Nada,
     "<ICMS><ICMS70><orig>0</orig><CST>70</CST><modBC>3</modBC><pRedBC>10.00</pRedBC>"
     "<vBC>90.00</vBC><pICMS>18.00</pICMS><vICMS>16.20</vICMS><modBCST>4</modBCST>"
     "<vBCST>0.00</vBCST><pICMSST>0.00</pICMSST><vICMSST>0.00</vICMSST>"
     "<vICMSDeson>5.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS70></ICMS>"},
    {"Cst90WithStMarginInTwoDecimals", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // pMVAST has two decimals in ICMS90, 40.00, while ICMSPart, ICMSSN201 and ICMSSN900 write
       // 40.0000. The number format belongs to the group, not to the field.
       i.CST = cst90; i.vBC = C("100"); i.pICMS = C("12"); i.vICMS = C("12"); i.pMVAST = C("40");
       // Positive ST amounts bring in the whole ST block, led by modBCST, which would stay out if
       // they were all zero.
       i.vBCST = C("140"); i.pICMSST = C("18"); i.vICMSST = C("4.8");
     },
     Nada,
     "<ICMS><ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>12.0000</pICMS><vICMS>12.00</vICMS><modBCST>4</modBCST><pMVAST>40.00</pMVAST>"
     "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>4.80</vICMSST></ICMS90></ICMS>"},
    {"SinglePhase02UnderSimplesRegime", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) {
       // Both codes are set under crtSimplesNacional, and the single-phase CST has to win: the
       // writer must look for it before it turns to CSOSN, or this document would get an ICMSSN102
       // group.
       i.CST = cst02; i.CSOSN = csosn102; i.qBCMono = C("50"); i.adRemICMS = C("1.2345");
       // 50 units at 1.2345 make 61.725, rounded to 61.73 in the row itself.
       i.vICMSMono = C("61.73");
     },
     Nada,
     "<ICMS><ICMS02><orig>0</orig><CST>02</CST><qBCMono>50.0000</qBCMono>"
     "<adRemICMS>1.2345</adRemICMS><vICMSMono>61.73</vICMSMono></ICMS02></ICMS>"},
    {"SinglePhase15WithAdRemReduction", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // The quantity and the rate per unit are written with four decimals, the resulting amount
       // with two.
       i.CST = cst15; i.qBCMono = C("50"); i.adRemICMS = C("1.2345"); i.vICMSMono = C("61.73");
       // The retained part is a second set of three fields: 10 units at 0.5 make 5.00.
       i.qBCMonoReten = C("10"); i.adRemICMSReten = C("0.5"); i.vICMSMonoReten = C("5");
       // The reduction is a percentage, yet it is written with two decimals, 10.00, unlike the
       // four-decimal fields around it. The reason code follows it, here as 1.
       i.pRedAdRem = C("10"); i.motRedAdRem = mrarTransporteColetivo;
     },
     Nada,
     "<ICMS><ICMS15><orig>0</orig><CST>15</CST><qBCMono>50.0000</qBCMono>"
     "<adRemICMS>1.2345</adRemICMS><vICMSMono>61.73</vICMSMono>"
     "<qBCMonoReten>10.0000</qBCMonoReten><adRemICMSReten>0.5000</adRemICMSReten>"
     "<vICMSMonoReten>5.00</vICMSMonoReten><pRedAdRem>10.00</pRedAdRem>"
     "<motRedAdRem>1</motRedAdRem></ICMS15></ICMS>"},
    {"SinglePhase53OptionalFieldsLeftOut", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst53; i.qBCMono = C("50"); i.pDif = C("50"); }, Nada,
     "<ICMS><ICMS53><orig>0</orig><CST>53</CST><qBCMono>50.0000</qBCMono><pDif>50.0000</pDif>"
     "</ICMS53></ICMS>"},
    {"SinglePhase61", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // Code 61 reads its own members ending in Ret, not the qBCMono, adRemICMS and vICMSMono
       // used by code 02, so filling those instead would not fill this group.
       i.CST = cst61; i.qBCMonoRet = C("50"); i.adRemICMSRet = C("1.2345");
       i.vICMSMonoRet = C("61.73");
     },
     Nada,
     "<ICMS><ICMS61><orig>0</orig><CST>61</CST><qBCMonoRet>50.0000</qBCMonoRet>"
     "<adRemICMSRet>1.2345</adRemICMSRet><vICMSMonoRet>61.73</vICMSMonoRet></ICMS61></ICMS>"},
    {"NormalRegimeIgnoresCsosn", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst00; i.CSOSN = csosn101; }, Nada,
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>0.00</vBC>"
     "<pICMS>0.0000</pICMS><vICMS>0.00</vICMS></ICMS00></ICMS>"},
    {"Cst45IsTheBareIcmsGroup", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst45; }, Nada,
     "<ICMS><ICMS><orig>0</orig><CST>45</CST></ICMS></ICMS>"},
    {"Csosn101", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) { i.CSOSN = csosn101; i.pCredSN = C("1.25"); i.vCredICMSSN = C("0.63"); },
     Nada,
     "<ICMS><ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.2500</pCredSN>"
     "<vCredICMSSN>0.63</vCredICMSSN></ICMSSN101></ICMS>"},
    {"Csosn400WithoutOriginLeavesItOut", 4.00, crtMEI,
     [](TNFe&, TICMS& i) { i.CSOSN = csosn400; i.orig = oeVazio; }, Nada,
     "<ICMS><ICMSSN102><CSOSN>400</CSOSN></ICMSSN102></ICMS>"},
    {"Csosn203IsWrittenInGroup202", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) { i.CSOSN = csosn203; }, Nada,
     "<ICMS><ICMSSN202><orig>0</orig><CSOSN>203</CSOSN><modBCST>4</modBCST><vBCST>0.00</vBCST>"
     "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST></ICMSSN202></ICMS>"},
    {"Csosn500Retained", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) {
       // 18% of 50 is 9.00, of which 5.00 is vICMSSubstituto and the remaining 4.00 is retained.
       // vICMSSubstituto is written here because it is positive; with nothing forced, a zero
       // leaves it out.
       i.CSOSN = csosn500; i.vBCSTRet = C("50"); i.pST = C("18"); i.vICMSSubstituto = C("5");
       i.vICMSSTRet = C("4");
     },
     Nada,
     "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>50.00</vBCSTRet>"
     "<pST>18.0000</pST><vICMSSubstituto>5.00</vICMSSubstituto><vICMSSTRet>4.00</vICMSSTRet>"
     "</ICMSSN500></ICMS>"},
    {"Csosn900AllZeroHoldsOrigAndCsosn", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) { i.CSOSN = csosn900; }, Nada,
     "<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900></ICMS>"},
    {"Cst00WithoutBaseModalityIsReported", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst00; i.modBC = dbiNenhum; }, Nada,
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC/><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
     "<vICMS>0.00</vICMS></ICMS00></ICMS>",
     "ID:N13/modBC(Modalidade de determinação da BC do ICMS) - Nenhum valor informado."},
    {"Layout200RateOfSixDigitsIsTooLong", 2.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst00; i.pICMS = C("1000"); }, Nada,
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>0.00</vBC>"
     "<pICMS>1000.00</pICMS><vICMS>0.00</vICMS></ICMS00></ICMS>",
     "ID:N16/pICMS(Alíquota do imposto) - Tamanho maior que o máximo permitido"},
    {"Cst10Layout310HasNoFcpNorStRelief", 3.10, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // At 4.00 a positive vFCP or vFCPST brings a whole trio into ICMS10. At 3.10 the amounts
       // are ignored, so the layout is tested as well as the value.
       i.CST = cst10; i.vFCP = C("1"); i.vFCPST = C("1"); i.vICMSSTDeson = C("1");
     },
     Nada,
     "<ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>0.00</vBC>"
     "<pICMS>0.0000</pICMS><vICMS>0.00</vICMS><modBCST>4</modBCST><vBCST>0.00</vBCST>"
     "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST></ICMS10></ICMS>"},
    {"Partition10WithoutStateOrShareWritesNeitherNorFcp", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // With neither pBCOp nor UFST set, both tags stay out. The ST block is still written as
       // zeros, because partition 10, unlike partition 90, does not make it optional. The positive
       // vFCP has no place in this partition.
       i.CST = cstPart10; i.vBC = C("100"); i.pICMS = C("18"); i.vICMS = C("18"); i.vFCP = C("1");
     },
     Nada,
     "<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><modBCST>4</modBCST><vBCST>0.00</vBCST>"
     "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST></ICMSPart></ICMS>"},
    {"Cst20Layout400WithFcpAndReliefDeduction", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // 100 reduced by 10% gives 90, taxed at 18% to 16.20. At this layout pRedBC has four
       // decimals.
       i.CST = cst20; i.pRedBC = C("10"); i.vBC = C("90"); i.pICMS = C("18"); i.vICMS = C("16.2");
       // FCP is 2% of 90, 1.80. The relief happens to be 1.80 too: 18.00 on the full base less the
       // 16.20 charged. vBCFCP is not set and is written as 0.00, since the trio goes out whole.
       i.pFCP = C("2"); i.vFCP = C("1.8"); i.vICMSDeson = C("1.8"); i.motDesICMS = mdiOutros;
       i.indDeduzDeson = iddSim;
     },
     Nada,
     "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC>"
     "<vBC>90.00</vBC><pICMS>18.0000</pICMS><vICMS>16.20</vICMS><vBCFCP>0.00</vBCFCP>"
     "<pFCP>2.0000</pFCP><vFCP>1.80</vFCP><vICMSDeson>1.80</vICMSDeson><motDesICMS>9</motDesICMS>"
     "<indDeduzDeson>1</indDeduzDeson></ICMS20></ICMS>"},
    {"Cst30Layout300HasNoRelief", 3.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst30; i.vICMSDeson = C("5"); i.motDesICMS = mdiOutros; },
     Nada,
     "<ICMS><ICMS30><orig>0</orig><CST>30</CST><modBCST>4</modBCST><vBCST>0.00</vBCST>"
     "<pICMSST>0.00</pICMSST><vICMSST>0.00</vICMSST></ICMS30></ICMS>"},
    {"Cst40Layout300HasNoRelief", 3.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst40; i.vICMSDeson = C("5"); i.motDesICMS = mdiOutros; },
     Nada, "<ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS>"},
    {"Cst90Layout300HasNoRelief", 3.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst90; i.vICMSDeson = C("5"); i.motDesICMS = mdiOutros; },
     Nada, "<ICMS><ICMS90><orig>0</orig><CST>90</CST></ICMS90></ICMS>"},
    {"Cst51Layout400WithFcpAndDeferredFcp", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // The benefit code is placed between pRedBC and vBC. With eight characters it is past the
       // lower bound that makes "ABC" raise an alert in another row.
       i.CST = cst51; i.cBenefRBC = "SP123456"; i.vBC = C("100"); i.pICMS = C("18");
       // Half of 18.00 is deferred, so 9.00 is deferred and 9.00 is due.
       i.vICMSOp = C("18"); i.pDif = C("50"); i.vICMSDif = C("9"); i.vICMS = C("9");
       // The operation's FCP trio comes after vICMS, with zeros for the base and rate that are not
       // set. vFCPDif then follows without further fields, here half of the 2.00.
       i.vFCP = C("2"); i.vFCPDif = C("1");
     },
     Nada,
     "<ICMS><ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>0.0000</pRedBC>"
     "<cBenefRBC>SP123456</cBenefRBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
     "<vICMSOp>18.00</vICMSOp><pDif>50.0000</pDif><vICMSDif>9.00</vICMSDif><vICMS>9.00</vICMS>"
     "<vBCFCP>0.00</vBCFCP><pFCP>0.0000</pFCP><vFCP>2.00</vFCP><vFCPDif>1.00</vFCPDif>"
     "</ICMS51></ICMS>"},
    {"Cst60Layout400RetainedFcpAndEffective", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // vICMSSubstituto is not set and stays out, although the rest of the retained block is
       // present. Forcing with the 938 option is what makes it appear as 0.00.
       i.CST = cst60; i.vBCSTRet = C("100"); i.pST = C("18"); i.vICMSSTRet = C("18");
       // Two more blocks are triggered: the retained FCP trio and, through vBCEfet alone, all four
       // effective fields, without any forcing. The 14-digit base is too long and reveals the ID
       // N23a in the alerts.
       i.vBCFCPSTRet = C("10000000000000"); i.vFCPSTRet = C("1"); i.vBCEfet = C("100");
     },
     Nada,
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet><pST>18.0000</pST>"
     "<vICMSSTRet>18.00</vICMSSTRet><vBCFCPSTRet>10000000000000.00</vBCFCPSTRet>"
     "<pFCPSTRet>0.0000</pFCPSTRet><vFCPSTRet>1.00</vFCPSTRet><pRedBCEfet>0.0000</pRedBCEfet>"
     "<vBCEfet>100.00</vBCEfet><pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet>"
     "</ICMS60></ICMS>",
     "ID:N23a/vBCFCPSTRet(Valor da Base de Cálculo do FCP por Substituição Tributária) - "
     "Tamanho maior que o máximo permitido"},
    {"Cst60Forced906InProductionLeavesTheEffectiveBlockOut", 4.00, crtRegimeNormal,
     [](TNFe& n, TICMS& i) {
       // Differs from the forced homologation case only in tpAmb. A final consumer is not enough
       // when the option is limited to the other environment.
       i.CST = cst60; n.ide.tpAmb = taProducao; n.ide.indFinal = cfConsumidorFinal;
     },
     [](TNFeW& w) { w.Opcoes().SetForcarGerarTagRejeicao906(fgtSomenteHomologacao); },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
    {"StTransfer60Layout310WithRetainedFcp", 3.10, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // Retained FCP is written at 3.10 too, unlike the operation's FCP in ICMS10. For this code
       // the layout changes the element's name, not whether this amount is carried.
       i.CST = cstRep60; i.vBCSTRet = C("100"); i.vICMSSTRet = C("18"); i.vFCPSTRet = C("1");
     },
     Nada,
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet>"
     "<vICMSSTRet>18.00</vICMSSTRet><vFCPSTRet>1.00</vFCPSTRet><vBCSTDest>0.00</vBCSTDest>"
     "<vICMSSTDest>0.00</vICMSSTDest></ICMS60></ICMS>"},
    {"StTransfer41Forced938And906", 4.00, crtRegimeNormal,
     [](TNFe& n, TICMS& i) {
       // The final consumer is needed for the 906 fields below. The long base raises the alert
       // with ID N26, which is how the row identifies the field definition used for this group.
       i.CST = cstRep41; i.vBCSTRet = C("10000000000000"); n.ide.indFinal = cfConsumidorFinal;
     },
     [](TNFeW& w) {
       // Adds pST and vICMSSubstituto as zeros, which the unforced transfer row does not have.
       // They sit inside the retained block, ahead of the destination pair.
       w.Opcoes().SetForcarGerarTagRejeicao938(fgtSempre);
       // Adds the four effective fields after the destination pair. The two options are
       // independent, and setting one does not clear the other.
       w.Opcoes().SetForcarGerarTagRejeicao906(fgtSempre);
     },
     "<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>10000000000000.00</vBCSTRet>"
     "<pST>0.0000</pST><vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet>"
     "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest><pRedBCEfet>0.0000</pRedBCEfet>"
     "<vBCEfet>0.00</vBCEfet><pICMSEfet>0.0000</pICMSEfet><vICMSEfet>0.00</vICMSEfet>"
     "</ICMSST></ICMS>",
     "ID:N26/vBCSTRet(BC do ICMS ST retido) - Tamanho maior que o máximo permitido"},
    {"Cst70Layout400WithFcpAndStRelief", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // The own base and tax are those of the 3.00 row, but the percentages now carry four
       // decimals.
       i.CST = cst70; i.pRedBC = C("10"); i.vBC = C("90"); i.pICMS = C("18"); i.vICMS = C("16.2");
       // A rate alone also triggers the FCP trio: vBCFCP and vFCP are written as zeros. As
       // 1000.0000 it exceeds the permitted length and is reported under N23b.
       i.pFCP = C("1000"); i.vICMSDeson = C("5"); i.motDesICMS = mdiOutros;
       // With both reliefs present the operation's pair comes first and the ST pair last.
       i.vICMSSTDeson = C("2"); i.motDesICMSST = mdiOutros;
     },
     Nada,
     "<ICMS><ICMS70><orig>0</orig><CST>70</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC>"
     "<vBC>90.00</vBC><pICMS>18.0000</pICMS><vICMS>16.20</vICMS><vBCFCP>0.00</vBCFCP>"
     "<pFCP>1000.0000</pFCP><vFCP>0.00</vFCP><modBCST>4</modBCST><vBCST>0.00</vBCST>"
     "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST><vICMSDeson>5.00</vICMSDeson>"
     "<motDesICMS>9</motDesICMS><vICMSSTDeson>2.00</vICMSSTDeson><motDesICMSST>9</motDesICMSST>"
     "</ICMS70></ICMS>",
     "ID:N23b/pFCP(Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)) - Tamanho "
     "maior que o máximo permitido"},
    {"Cst90Layout400OptionalFcpTriosAndReliefs", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) {
       // ICMS90 treats each FCP field as optional on its own: vFCP and vFCPST appear without base
       // or rate, where ICMS10 would write full trios.
       i.CST = cst90; i.vFCP = C("1"); i.vFCPST = C("0.5"); i.vICMSDeson = C("3");
       // iddNao is written as 0 inside the first relief, ahead of the ST relief.
       i.motDesICMS = mdiOutros; i.indDeduzDeson = iddNao; i.vICMSSTDeson = C("1");
       i.motDesICMSST = mdiOutros;
     },
     Nada,
     "<ICMS><ICMS90><orig>0</orig><CST>90</CST><vFCP>1.00</vFCP><vFCPST>0.50</vFCPST>"
     "<vICMSDeson>3.00</vICMSDeson><motDesICMS>9</motDesICMS><indDeduzDeson>0</indDeduzDeson>"
     "<vICMSSTDeson>1.00</vICMSSTDeson><motDesICMSST>9</motDesICMSST></ICMS90></ICMS>"},
    {"SinglePhase15NegativeReductionIsWritten", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cst15; i.pRedAdRem = C("-1"); i.motRedAdRem = mrarOutros; },
     Nada,
     "<ICMS><ICMS15><orig>0</orig><CST>15</CST><qBCMono>0.0000</qBCMono>"
     "<adRemICMS>0.0000</adRemICMS><vICMSMono>0.00</vICMSMono><qBCMonoReten>0.0000</qBCMonoReten>"
     "<adRemICMSReten>0.0000</adRemICMSReten><vICMSMonoReten>0.00</vICMSMonoReten>"
     "<pRedAdRem>-1.00</pRedAdRem><motRedAdRem>9</motRedAdRem></ICMS15></ICMS>"},
    {"SinglePhase53AllFields", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) {
       // 61.73 is 50 times 1.2345, rounded. The regime is again crtSimplesNacional, so the
       // single-phase code must be recognised before CSOSN is considered.
       i.CST = cst53; i.qBCMono = C("50"); i.adRemICMS = C("1.2345"); i.vICMSMonoOp = C("61.73");
       // The whole 61.73 is deferred. vICMSMono is a token 0.01 because the fields of this group
       // are left out when zero, and a true zero would not show where the tag goes.
       i.pDif = C("100"); i.vICMSMonoDif = C("61.73"); i.vICMSMono = C("0.01");
     },
     Nada,
     "<ICMS><ICMS53><orig>0</orig><CST>53</CST><qBCMono>50.0000</qBCMono>"
     "<adRemICMS>1.2345</adRemICMS><vICMSMonoOp>61.73</vICMSMonoOp><pDif>100.0000</pDif>"
     "<vICMSMonoDif>61.73</vICMSMonoDif><vICMSMono>0.01</vICMSMono></ICMS53></ICMS>"},
    {"Cst80", 4.00, crtRegimeNormal, [](TNFe&, TICMS& i) { i.CST = cst80; }, Nada,
     "<ICMS><ICMS80><orig>0</orig><CST>80</CST></ICMS80></ICMS>"},
    {"Cst81", 4.00, crtRegimeNormal, [](TNFe&, TICMS& i) { i.CST = cst81; }, Nada,
     "<ICMS><ICMS81><orig>0</orig><CST>81</CST></ICMS81></ICMS>"},
    {"OtherStateMemberIsTheBareGroupWritten90", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cstICMSOutraUF; }, Nada,
     "<ICMS><ICMS><orig>0</orig><CST>90</CST></ICMS></ICMS>"},
    {"SimplesMemberIsTheBareGroupWrittenSN", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cstICMSSN; }, Nada,
     "<ICMS><ICMS><orig>0</orig><CST>SN</CST></ICMS></ICMS>"},
    {"CstNotInformedIsTheBareGroupAndReported", 4.00, crtRegimeNormal,
     [](TNFe&, TICMS& i) { i.CST = cstVazio; }, Nada,
     "<ICMS><ICMS><orig>0</orig><CST/></ICMS></ICMS>",
     "ID:N12/CST(Código da situação tributária) - Nenhum valor informado."},
    {"RegimeCode2WritesTheSituationGroup", 4.00, crtSimplesExcessoReceita,
     [](TNFe&, TICMS& i) { i.CST = cst40; i.CSOSN = csosn102; }, Nada,
     "<ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS>"},
    {"Csosn101WithoutOriginIsReported", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) { i.CSOSN = csosn101; i.orig = oeVazio; }, Nada,
     "<ICMS><ICMSSN101><orig/><CSOSN>101</CSOSN><pCredSN>0.0000</pCredSN>"
     "<vCredICMSSN>0.00</vCredICMSSN></ICMSSN101></ICMS>",
     "ID:N11/orig(Origem da mercadoria) - Nenhum valor informado."},
    {"Csosn201WithFcpStAndCredit", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) {
       // Under CSOSN the ST block is built as for CST, with the margin of 40% giving a base of 140
       // and pMVAST written with four decimals.
       i.CSOSN = csosn201; i.pMVAST = C("40"); i.vBCST = C("140"); i.pICMSST = C("18");
       // 18% of 140 less 18.00 gives 7.20. vFCPST alone brings in its trio, and the credit pair
       // closes the group after it.
       i.vICMSST = C("7.2"); i.vFCPST = C("0.5"); i.pCredSN = C("1.25"); i.vCredICMSSN = C("0.63");
     },
     Nada,
     "<ICMS><ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><modBCST>4</modBCST>"
     "<pMVAST>40.0000</pMVAST><vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST>"
     "<vICMSST>7.20</vICMSST><vBCFCPST>0.00</vBCFCPST><pFCPST>0.0000</pFCPST>"
     "<vFCPST>0.50</vFCPST><pCredSN>1.2500</pCredSN><vCredICMSSN>0.63</vCredICMSSN>"
     "</ICMSSN201></ICMS>"},
    {"Csosn500RateIsRequiredWithoutForcing", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) { i.CSOSN = csosn500; i.vBCSTRet = C("50"); }, Nada,
     "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>50.00</vBCSTRet>"
     "<pST>0.0000</pST><vICMSSTRet>0.00</vICMSSTRet></ICMSSN500></ICMS>"},
    {"Csosn500Forced938WithRetainedFcpAndEffective", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) {
       // Three triggers at once: pST of 1000 is too long and reported under N26.1, vFCPSTRet
       // brings the retained FCP trio, and pICMSEfet alone brings all four effective fields even
       // though the 906 option is not set.
       i.CSOSN = csosn500; i.pST = C("1000"); i.vFCPSTRet = C("1"); i.pICMSEfet = C("18");
     },
     [](TNFeW& w) { w.Opcoes().SetForcarGerarTagRejeicao938(fgtSempre); },
     "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>0.00</vBCSTRet>"
     "<pST>1000.0000</pST><vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet>"
     "<vBCFCPSTRet>0.00</vBCFCPSTRet><pFCPSTRet>0.0000</pFCPSTRet><vFCPSTRet>1.00</vFCPSTRet>"
     "<pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet><pICMSEfet>18.0000</pICMSEfet>"
     "<vICMSEfet>0.00</vICMSEfet></ICMSSN500></ICMS>",
     "ID:N26.1/pST(Alíquota suportada pelo Consumidor Final) - Tamanho maior que o máximo "
     "permitido"},
    {"Csosn900WithBaseStFcpStAndCredit", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) {
       // In ICMSSN900 every block is optional: the all-zero row has only orig and CSOSN. These
       // amounts bring in the base block, 12% of 100 being 12.00, and with it the default modBC.
       i.CSOSN = csosn900; i.vBC = C("100"); i.pICMS = C("12"); i.vICMS = C("12");
       // These bring in the ST block and the default modBCST.
       i.pMVAST = C("40"); i.vBCST = C("140"); i.pICMSST = C("18"); i.vICMSST = C("4.8");
       // The last two blocks: vFCPST pulls its base and rate in as zeros, and the credit of 1.25%
       // on 100 is 1.25.
       i.vFCPST = C("0.5"); i.pCredSN = C("1.25"); i.vCredICMSSN = C("1.25");
     },
     Nada,
     "<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>12.0000</pICMS><vICMS>12.00</vICMS><modBCST>4</modBCST><pMVAST>40.0000</pMVAST>"
     "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>4.80</vICMSST>"
     "<vBCFCPST>0.00</vBCFCPST><pFCPST>0.0000</pFCPST><vFCPST>0.50</vFCPST>"
     "<pCredSN>1.2500</pCredSN><vCredICMSSN>1.25</vCredICMSSN></ICMSSN900></ICMS>"},
    {"CsosnNotInformedIsTheBareSimplesGroup", 4.00, crtSimplesNacional,
     [](TNFe&, TICMS& i) { i.CSOSN = csosnVazio; }, Nada,
     "<ICMS><ICMSSN><orig>0</orig><CSOSN/></ICMSSN></ICMS>",
     "ID:N12a/CSOSN(Código de Situação da Operação – Simples Nacional) - Nenhum valor "
     "informado."},
};

// Gives each row its own test, for example
// Grupos/ICMSGoldenTest.WritesTheGroupOfTheLayoutTable/Cst00Layout400. Without the name function
// googletest would number the rows, and inserting one would rename those after it.
INSTANTIATE_TEST_SUITE_P(Grupos, ICMSGoldenTest, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoICMS>& info) {
                           // The case name is used unchanged, so a repeated one or one with a
                           // space or hyphen is rejected by googletest when the tests are
                           // registered.
                           return std::string(info.param.nome);
                         });

}  // namespace
}  // namespace nfe
