// ICMS group of the NF-e writer: picks the inner group from the situation
// code (CST) or the Simples Nacional code (CSOSN) and the issuer's regime,
// and writes its fields by layout version and the two forcing options.
#include <string>

#include "nfe_component/writer/nfe_w.h"

namespace nfe {

namespace {

// One field of the ICMS catalogue: tag, usual ID and alert description.
struct CampoICMS {
  const char* tag;
  // Default only: several groups number the same tag differently, so the writing methods accept an
  // ID that replaces this one, and nullptr keeps it. IDs are not unique keys either; vBCFCPSTRet
  // and vICMSDeson both carry N27a.
  const char* id;
  const char* desc;
};

constexpr CampoICMS kOrig{"orig", "N11", "Origem da mercadoria"};
constexpr CampoICMS kCST{"CST", "N12", "Código da situação tributária"};
constexpr CampoICMS kCSOSN{"CSOSN", "N12a", "Código de Situação da Operação – Simples Nacional"};
constexpr CampoICMS kModBC{"modBC", "N13", "Modalidade de determinação da BC do ICMS"};
constexpr CampoICMS kPRedBC{"pRedBC", "N14", "Percentual da Redução de BC"};
constexpr CampoICMS kCBenefRBC{"cBenefRBC", "N14a",
                               "Código de Benefício Fiscal na UF aplicado ao item quando houver RBC."};
constexpr CampoICMS kVBC{"vBC", "N15", "Valor da BC do ICMS"};
constexpr CampoICMS kPICMS{"pICMS", "N16", "Alíquota do imposto"};
constexpr CampoICMS kVICMSOp{"vICMSOp", "N16a", "Valor do ICMS"};
constexpr CampoICMS kPDif{"pDif", "N16b", "Percentual de diferimento"};
constexpr CampoICMS kVICMSDif{"vICMSDif", "N16c", "Valor do ICMS"};
constexpr CampoICMS kVICMS{"vICMS", "N17", "Valor do ICMS"};
constexpr CampoICMS kVBCFCP{"vBCFCP", "N17a", "Valor da Base de Cálculo do FCP"};
constexpr CampoICMS kPFCP{"pFCP", "N17b",
                          "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"};
constexpr CampoICMS kVFCP{"vFCP", "N17c",
                          "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"};
constexpr CampoICMS kPFCPDif{
    "pFCPDif", "N17d",
    "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"};
constexpr CampoICMS kVFCPDif{
    "vFCPDif", "N17e", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido"};
constexpr CampoICMS kVFCPEfet{
    "vFCPEfet", "N17f", "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)"};
constexpr CampoICMS kModBCST{"modBCST", "N18", "Modalidade de determinação da BC do ICMS ST"};
constexpr CampoICMS kPMVAST{"pMVAST", "N19", "Percentual da margem de valor Adicionado do ICMS ST"};
constexpr CampoICMS kPRedBCST{"pRedBCST", "N20", "Percentual da Redução de BC do ICMS ST"};
constexpr CampoICMS kVBCST{"vBCST", "N21", "Valor da BC do ICMS ST"};
constexpr CampoICMS kPICMSST{"pICMSST", "N22", "Alíquota do imposto do ICMS ST"};
constexpr CampoICMS kVICMSST{"vICMSST", "N23", "Valor do ICMS Substituição Tributaria"};
constexpr CampoICMS kVBCFCPST{"vBCFCPST", "N23a",
                              "Valor da Base de Cálculo do FCP por Substituição Tributária"};
constexpr CampoICMS kPFCPST{"pFCPST", "N23b", "Percentual do FCP retido por Substituição Tributária"};
constexpr CampoICMS kVFCPST{"vFCPST", "N23d", "Valor do FCP retido por Substituição Tributária"};
constexpr CampoICMS kUFST{"UFST", "N24", "UF para qual é devido o ICMS ST"};
constexpr CampoICMS kPBCOp{"pBCOp", "N25", "Percentual da BC operação própria"};
constexpr CampoICMS kVBCSTRet{"vBCSTRet", "N26", "Valor da BC do ICMS ST Retido"};
constexpr CampoICMS kPST{"pST", "N26a", "Alíquota suportada pelo Consumidor Final"};
constexpr CampoICMS kVICMSSubstituto{"vICMSSubstituto", "N26b", "Valor do ICMS Substituto"};
constexpr CampoICMS kVICMSSTRet{"vICMSSTRet", "N27", "Valor do ICMS Substituição Tributaria Retido"};
constexpr CampoICMS kVBCFCPSTRet{"vBCFCPSTRet", "N27a",
                                 "Valor da Base de Cálculo do FCP por Substituição Tributária"};
constexpr CampoICMS kPFCPSTRet{"pFCPSTRet", "N27b",
                               "Percentual do FCP retido anteriormente por Substituição Tributária"};
constexpr CampoICMS kVFCPSTRet{"vFCPSTRet", "N27d", "Valor do FCP retido por Substituição Tributária"};
constexpr CampoICMS kVICMSDeson{"vICMSDeson", "N27a", "Valor do ICMS Desoneração"};
constexpr CampoICMS kMotDesICMS{"motDesICMS", "N28", "Motivo da desoneração do ICMS"};
constexpr CampoICMS kIndDeduzDeson{"indDeduzDeson", "N28b", ""};
constexpr CampoICMS kPCredSN{"pCredSN", "N29",
                             "Alíquota aplicável de cálculo do crédito (Simples Nacional)."};
constexpr CampoICMS kVCredICMSSN{"vCredICMSSN", "N30",
                                 "Valor crédito do ICMS que pode ser aproveitado nos termos do art. "
                                 "23 da LC 123 (Simples Nacional)"};
constexpr CampoICMS kVBCSTDest{"vBCSTDest", "N31", "BC do ICMS ST da UF de destino"};
constexpr CampoICMS kVICMSSTDest{"vICMSSTDest", "N32", "BC do ICMS ST da UF de destino"};
constexpr CampoICMS kVICMSSTDeson{"vICMSSTDeson", "N33a", "Valor do ICMS- ST desonerado"};
constexpr CampoICMS kMotDesICMSST{"motDesICMSST", "N33b", "Motivo da desoneração do ICMS- ST"};
constexpr CampoICMS kPRedBCEfet{"pRedBCEfet", "N34",
                                "Percentual de redução da base de cálculo efetiva"};
constexpr CampoICMS kVBCEfet{"vBCEfet", "N35", "Valor da base de cálculo efetiva"};
constexpr CampoICMS kPICMSEfet{"pICMSEfet", "N36", "Alíquota do ICMS efetiva"};
constexpr CampoICMS kVICMSEfet{"vICMSEfet", "N37", "Valor do ICMS efetivo"};
constexpr CampoICMS kQBCMono{"qBCMono", "N15", "Quantidade tributada"};
constexpr CampoICMS kAdRemICMS{"adRemICMS", "N15", "Alíquota ad rem do imposto"};
constexpr CampoICMS kVICMSMono{"vICMSMono", "N17", "Valor do ICMS próprio"};
constexpr CampoICMS kQBCMonoReten{"qBCMonoReten", "N15", "Quantidade tributada sujeita a retenção"};
constexpr CampoICMS kAdRemICMSReten{"adRemICMSReten", "N15",
                                    "Alíquota ad rem do imposto com retenção"};
constexpr CampoICMS kVICMSMonoReten{"vICMSMonoReten", "N17", "Valor do ICMS com retenção"};
constexpr CampoICMS kPRedAdRem{"pRedAdRem", "N17",
                               "Percentual de redução do valor da alíquota adrem do ICMS"};
constexpr CampoICMS kMotRedAdRem{"motRedAdRem", "N33b", "Motivo da redução do adrem"};
constexpr CampoICMS kVICMSMonoOp{"vICMSMonoOp", "N17", "Valor do ICMS da operação"};
constexpr CampoICMS kVICMSMonoDif{"vICMSMonoDif", "N17", "Valor do ICMS diferido"};
constexpr CampoICMS kQBCMonoRet{"qBCMonoRet", "N15", "Quantidade tributada retida anteriormente"};
constexpr CampoICMS kAdRemICMSRet{"adRemICMSRet", "N15",
                                  "Alíquota ad rem do imposto retido anteriormente"};
constexpr CampoICMS kVICMSMonoRet{"vICMSMonoRet", "N17", "Valor do ICMS retido anteriormente"};

// True when at least one amount is above zero, which is how the groups decide whether an optional
// block has data. Algum(0, 0.01) is true, while zeros and negative amounts count as not given.
bool Algum(Currency a, Currency b) { return a.IsPositive() || b.IsPositive(); }
bool Algum(Currency a, Currency b, Currency c) { return Algum(a, b) || c.IsPositive(); }
bool Algum(Currency a, Currency b, Currency c, Currency d) {
  return Algum(a, b, c) || d.IsPositive();
}

}  // namespace

// Writes the fields of one ICMS item; kept in the .cpp so the group logic
// reads as the layout does.
class TNFeW::EscritorICMS {
 public:
  // Resolves the version tests and the two forcing options once, before any field is written, so
  // the groups only read flags. Both arguments are kept as references and must outlive this
  // object.
  EscritorICMS(TNFeW& w, const TICMS& icms) : w_(w), icms_(icms) {
    const TpcnTipoAmbiente amb = w.nfe_.ide.tpAmb;
    // The environment of the note takes part in the decision, so the same option can give a
    // different result in another environment.
    forcado938_ = DeveForcarGeracaoTag(w.opcoes_.ForcarGerarTagRejeicao938(), amb);
    // The 906 option counts only for a final consumer; for other recipients the flag stays false
    // whatever the option says.
    forcado906_ = w.nfe_.ide.indFinal == cfConsumidorFinal &&
                  DeveForcarGeracaoTag(w.opcoes_.ForcarGerarTagRejeicao906(), amb);
    v4_ = w.Versao(4.00);
    v310_ = w.Versao(3.10);
  }

  // occ is the minimum number of occurrences: 1 makes the field required, 0 lets it be left out
  // when there is nothing to inform. The other field helpers use it in the same way.
  void Codigo(const CampoICMS& c, int occ, const std::string& codigo, int max = 1,
              const char* id = nullptr) {
    w_.Texto(id ? id : c.id, c.tag, 1, max, occ, codigo, c.desc);
  }
  // A free text with its catalogue bounds (a table code is always of its
  // own length, so Codigo needs no minimum).
  void Texto(const CampoICMS& c, int occ, const std::string& texto, int min, int max) {
    w_.Texto(c.id, c.tag, min, max, occ, texto, c.desc);
  }
  // Two decimals and up to 15 digits, for money amounts. id and desc replace the catalogue entry
  // for groups that number or describe the tag their own way.
  void D2(const CampoICMS& c, Currency v, int occ = 1, const char* id = nullptr,
          const char* desc = nullptr) {
    w_.Decimal(fcDec2, id ? id : c.id, c.tag, 1, 15, occ, v, desc ? desc : c.desc);
  }
  // A percentage with two decimals and at most five digits in every layout.
  void D2Curto(const CampoICMS& c, Currency v, int occ) {
    w_.Decimal(fcDec2, c.id, c.tag, 1, 5, occ, v, c.desc);
  }
  // Four decimals in every layout, for the single-phase groups. The caller gives the size: 15 for
  // quantities, 5 for ad rem rates.
  void D4(const CampoICMS& c, Currency v, int max, int occ = 1, const char* id = nullptr) {
    w_.Decimal(fcDec4, id ? id : c.id, c.tag, 1, max, occ, v, c.desc);
  }
  // Decimals and maximum size come from the writer's formatoTaxa_ and tamanhoTaxa_, so both must
  // be set before a group is written. Use D2Curto or D4 where the format must not follow them.
  void Taxa(const CampoICMS& c, Currency v, int occ = 1, const char* id = nullptr,
            const char* desc = nullptr) {
    w_.Decimal(w_.formatoTaxa_, id ? id : c.id, c.tag, 1, w_.tamanhoTaxa_, occ, v,
               desc ? desc : c.desc);
  }

  // Required by default; GrupoSN passes 0 for the groups where the origin may be left out.
  void Orig(int occ = 1) { Codigo(kOrig, occ, OrigToStr(icms_.orig)); }
  void Cst() { Codigo(kCST, 1, CSTICMSToStr(icms_.CST), 2); }
  void Csosn() { Codigo(kCSOSN, 1, CSOSNIcmsToStr(icms_.CSOSN), 3); }
  void ModBC() { Codigo(kModBC, 1, ModalidadeBCToStr(icms_.modBC)); }

  // One occ serves all three fields, so they are required or optional together. The ID arguments
  // exist for Grupo70, which numbers the trio N23a, N23b and N23d instead of N17a to N17c.
  void TrioFCP(int occ = 1, const char* idBC = nullptr, const char* idP = nullptr,
               const char* idV = nullptr) {
    D2(kVBCFCP, icms_.vBCFCP, occ, idBC);
    Taxa(kPFCP, icms_.pFCP, occ, idP);
    D2(kVFCP, icms_.vFCP, occ, idV);
  }
  // A single positive field is enough to bring in the whole trio. With pFCP = 2 and the base and
  // value at zero this is true, and TrioFCP then submits the two zeros as well, as required fields
  // by default.
  bool TemFCP() const { return Algum(icms_.vBCFCP, icms_.pFCP, icms_.vFCP); }

  void TrioFCPST(int occ = 1) {
    D2(kVBCFCPST, icms_.vBCFCPST, occ);
    Taxa(kPFCPST, icms_.pFCPST, occ);
    D2(kVFCPST, icms_.vFCPST, occ);
  }
  bool TemFCPST() const { return Algum(icms_.vBCFCPST, icms_.pFCPST, icms_.vFCPST); }

  bool TemFCPSTRet() const { return Algum(icms_.vBCFCPSTRet, icms_.pFCPSTRet, icms_.vFCPSTRet); }

  // The four fields are submitted as required, zeros included. That is what lets forcado906_
  // produce the block for an item that has no effective values.
  void BlocoEfetivo() {
    Taxa(kPRedBCEfet, icms_.pRedBCEfet);
    D2(kVBCEfet, icms_.vBCEfet);
    Taxa(kPICMSEfet, icms_.pICMSEfet);
    D2(kVICMSEfet, icms_.vICMSEfet);
  }
  bool TemEfetivo() const {
    return Algum(icms_.pRedBCEfet, icms_.vBCEfet, icms_.pICMSEfet, icms_.vICMSEfet);
  }

  // modBCST, pMVAST, pRedBCST, vBCST, pICMSST, vICMSST.
  void BlocoST(bool pMVASTCurto = false) {
    Codigo(kModBCST, 1, ModalidadeBCSTToStr(icms_.modBCST));
    // The short form fixes pMVAST at two decimals and five digits; otherwise it follows the
    // writer's rate format. Only Grupo90 asks for the short form.
    if (pMVASTCurto) {
      D2Curto(kPMVAST, icms_.pMVAST, 0);
    } else {
      Taxa(kPMVAST, icms_.pMVAST, 0);
    }
    // The margin and the reduction are optional, while the mode, base, rate and value around them
    // are required once the block is written.
    Taxa(kPRedBCST, icms_.pRedBCST, 0);
    D2(kVBCST, icms_.vBCST);
    Taxa(kPICMSST, icms_.pICMSST);
    D2(kVICMSST, icms_.vICMSST);
  }

  // Callers check that vICMSDeson is positive first, because the value and the reason are
  // submitted as required. The ID arguments serve Grupo40, which places these fields under N13a to
  // N13c.
  void Desoneracao(const char* idV = nullptr, const char* idMot = nullptr,
                   const char* idDeduz = nullptr, int maxMot = 2) {
    D2(kVICMSDeson, icms_.vICMSDeson, 1, idV);
    Codigo(kMotDesICMS, 1, MotivoDesoneracaoICMSToStr(icms_.motDesICMS), maxMot, idMot);
    // The deduction indicator goes out only when the 4.00 test holds, and even then it is
    // optional; earlier layouts get just the value and the reason.
    if (v4_) Codigo(kIndDeduzDeson, 0, indDeduzDesonToStr(icms_.indDeduzDeson), 1, idDeduz);
  }
  // Same pattern as Desoneracao, and the same reason table, but for the tax substitution value.
  // Its callers first check for 4.00 and a positive vICMSSTDeson.
  void DesoneracaoST() {
    D2(kVICMSSTDeson, icms_.vICMSSTDeson);
    Codigo(kMotDesICMSST, 1, MotivoDesoneracaoICMSToStr(icms_.motDesICMSST), 2);
  }

  // vBCSTRet, pST, vICMSSubstituto, vICMSSTRet of ICMS60 and ICMSSN500.
  void BlocoRetido(const char* idPST, bool pSTObrigatorio) {
    D2(kVBCSTRet, icms_.vBCSTRet);
    if (v4_) {
      // The condition groups as (pSTObrigatorio || forcado938_) ? 1 : 0. ICMS60 passes false, so
      // pST is required there only when forced; ICMSSN500 passes true, so it is required
      // regardless of the option.
      Taxa(kPST, icms_.pST, pSTObrigatorio || forcado938_ ? 1 : 0, idPST);
      D2(kVICMSSubstituto, icms_.vICMSSubstituto, forcado938_ ? 1 : 0);
    }
    D2(kVICMSSTRet, icms_.vICMSSTRet);
  }
  // pBCOp and UFST of a partition group, when either is given.
  void PartilhaST() {
    // Skips the pair only when both are missing. If just one is given, both are still submitted as
    // required: with pBCOp = 100 and an empty UFST, the state goes to Texto as a required field
    // with no text.
    if (icms_.UFST.empty() && icms_.pBCOp.IsZero()) return;
    Taxa(kPBCOp, icms_.pBCOp);
    Texto(kUFST, 1, icms_.UFST, 2, 2);
  }
  // Decides whether BlocoRetido is called at all. When all four are zero the block is left out,
  // unless forcado938_ asks for it.
  bool TemRetido() const {
    return Algum(icms_.vBCSTRet, icms_.pST, icms_.vICMSSubstituto, icms_.vICMSSTRet);
  }

  void Grupo00();
  void Grupo10(bool particao);
  void Grupo20();
  void Grupo30();
  void Grupo40();
  void Grupo51();
  void Grupo60();
  void Grupo70();
  void Grupo90(bool particao);
  void GrupoST();
  void Grupo02();
  void Grupo15();
  void Grupo53();
  void Grupo61();
  void GrupoSN();

  // Borrowed, not owned. Output goes through this writer, so fields land in whichever group it has
  // open at the time of the call.
  TNFeW& w_;
  const TICMS& icms_;
  // Has two effects: it brings in the retained block even when all its values are zero, and it
  // makes pST and vICMSSubstituto required.
  bool forcado938_ = false;
  // Brings in BlocoEfetivo without positive values; read by Grupo60, GrupoST and GrupoSN.
  bool forcado906_ = false;
  // Gates the FCP fields of most groups, the substitution relief and the 4.00 fields of the
  // retained block.
  bool v4_ = false;
  bool v310_ = false;
};

void TNFeW::EscritorICMS::Grupo00() {
  ModBC();
  D2(kVBC, icms_.vBC);
  Taxa(kPICMS, icms_.pICMS);
  D2(kVICMS, icms_.vICMS);
  // This group has no FCP base, so it tests and writes only the rate and the value. A positive
  // vBCFCP alone adds nothing here, unlike in the groups that use TrioFCP.
  if (v4_ && Algum(icms_.pFCP, icms_.vFCP)) {
    Taxa(kPFCP, icms_.pFCP);
    D2(kVFCP, icms_.vFCP);
  }
}

// Serves both CST 10 and its partition variant. The variant adds pRedBC and the pBCOp/UFST pair,
// and drops the own-operation FCP trio and the substitution relief.
void TNFeW::EscritorICMS::Grupo10(bool particao) {
  ModBC();
  D2(kVBC, icms_.vBC);
  // Comes after vBC here, but before it in Grupo20, Grupo51 and Grupo70. The order of calls is the
  // order of the elements in the XML, so these sequences must not be aligned with each other.
  if (particao) D2Curto(kPRedBC, icms_.pRedBC, 0);
  Taxa(kPICMS, icms_.pICMS);
  D2(kVICMS, icms_.vICMS);
  if (!particao && v4_ && TemFCP()) TrioFCP();
  BlocoST();
  if (v4_ && TemFCPST()) TrioFCPST();
  if (particao) PartilhaST();
  if (!particao && v4_ && icms_.vICMSSTDeson.IsPositive()) DesoneracaoST();
}

void TNFeW::EscritorICMS::Grupo20() {
  ModBC();
  // Required, because a reduced base is what defines this situation; Grupo10 and Grupo90 submit
  // the same field as optional.
  Taxa(kPRedBC, icms_.pRedBC);
  D2(kVBC, icms_.vBC);
  Taxa(kPICMS, icms_.pICMS);
  D2(kVICMS, icms_.vICMS);
  if (v4_ && TemFCP()) TrioFCP();
  if (v310_ && icms_.vICMSDeson.IsPositive()) Desoneracao();
}

// Goes straight to the substitution block: this situation has no base, rate or value for the
// operation's own ICMS.
void TNFeW::EscritorICMS::Grupo30() {
  BlocoST();
  if (v4_ && TemFCPST()) TrioFCPST();
  if (v310_ && icms_.vICMSDeson.IsPositive()) Desoneracao();
}

void TNFeW::EscritorICMS::Grupo40() {
  // Layouts before 3.10 have no vICMSDeson here, so the relieved amount travels in vICMS with a
  // one-character reason. From 3.10 on, vICMS is ignored and vICMSDeson decides.
  if (!v310_) {
    D2(kVICMS, icms_.vICMS, 0);
    // The reason accompanies an amount; with vICMS at zero it is not submitted at all.
    if (icms_.vICMS.IsPositive()) {
      Codigo(kMotDesICMS, 0, MotivoDesoneracaoICMSToStr(icms_.motDesICMS), 1);
    }
  } else if (icms_.vICMSDeson.IsPositive()) {
    Desoneracao("N13a", "N13b", "N13c");
  }
}

void TNFeW::EscritorICMS::Grupo51() {
  // The mode is optional in this group, and dbiNenhum stands for not informed. The other groups
  // call ModBC without this check.
  if (icms_.modBC != dbiNenhum) ModBC();
  Taxa(kPRedBC, icms_.pRedBC);
  // Optional, but a code that is given must have 8 to 10 characters.
  Texto(kCBenefRBC, 0, icms_.cBenefRBC, 8, 10);
  D2(kVBC, icms_.vBC);
  Taxa(kPICMS, icms_.pICMS);
  D2(kVICMSOp, icms_.vICMSOp);
  // Before 4.00 the deferral rate had to lie between 1 and 100: a note
  // without deferral leaves it out instead of being refused for a zero.
  Taxa(kPDif, icms_.pDif, v4_ ? 1 : 0);
  D2(kVICMSDif, icms_.vICMSDif);
  D2(kVICMS, icms_.vICMS);
  if (v4_ && TemFCP()) TrioFCP();
  // Any positive value of the three opens the block, yet each field stays optional inside it. With
  // only vFCPEfet = 5, the two deferral fields are submitted as zeros that may be left out.
  if (v4_ && Algum(icms_.pFCPDif, icms_.vFCPDif, icms_.vFCPEfet)) {
    Taxa(kPFCPDif, icms_.pFCPDif, 0);
    D2(kVFCPDif, icms_.vFCPDif, 0);
    D2(kVFCPEfet, icms_.vFCPEfet, 0);
  }
}

void TNFeW::EscritorICMS::Grupo60() {
  // Layouts before 2.00 have no retained fields: the amounts go out as vBCST and vICMSST, and the
  // early return keeps the later blocks away from them.
  if (!w_.Versao(2.00)) {
    D2(kVBCST, icms_.vBCST);
    D2(kVICMSST, icms_.vICMSST);
    return;
  }
  if (TemRetido() || forcado938_) BlocoRetido(nullptr, false);
  if (v4_) {
    if (TemFCPSTRet()) {
      // Numbered N23a in this group; GrupoSN writes the same tag under its catalogue ID.
      D2(kVBCFCPSTRet, icms_.vBCFCPSTRet, 1, "N23a");
      Taxa(kPFCPSTRet, icms_.pFCPSTRet);
      D2(kVFCPSTRet, icms_.vFCPSTRet);
    }
    if (TemEfetivo() || forcado906_) BlocoEfetivo();
  }
}

void TNFeW::EscritorICMS::Grupo70() {
  ModBC();
  Taxa(kPRedBC, icms_.pRedBC);
  D2(kVBC, icms_.vBC);
  Taxa(kPICMS, icms_.pICMS);
  D2(kVICMS, icms_.vICMS);
  // The own-operation trio takes other IDs here than in the remaining groups; tags and values stay
  // the same.
  if (v4_ && TemFCP()) TrioFCP(1, "N23a", "N23b", "N23d");
  BlocoST();
  if (v4_ && TemFCPST()) TrioFCPST();
  // The threshold is 3.00 here, not the 3.10 of v310_ used by Grupo20, Grupo30 and Grupo90, so the
  // flag cannot replace this call.
  if (w_.Versao(3.00) && icms_.vICMSDeson.IsPositive()) Desoneracao();
  if (v4_ && icms_.vICMSSTDeson.IsPositive()) DesoneracaoST();
}

void TNFeW::EscritorICMS::Grupo90(bool particao) {
  // The own-operation block is all or nothing and opens on the base or the value. A rate alone,
  // such as pICMS = 18 with vBC and vICMS at zero, does not open it.
  if (Algum(icms_.vBC, icms_.vICMS)) {
    ModBC();
    D2(kVBC, icms_.vBC);
    Taxa(kPRedBC, icms_.pRedBC, 0);
    Taxa(kPICMS, icms_.pICMS);
    D2(kVICMS, icms_.vICMS);
  }
  if (!particao && v4_ && TemFCP()) TrioFCP(0);
  // Here the rate counts too, so pICMSST alone brings in the whole substitution block.
  if (Algum(icms_.vBCST, icms_.vICMSST, icms_.pICMSST)) BlocoST(true);
  if (v4_ && TemFCPST()) TrioFCPST(0);
  if (!particao && v310_ && icms_.vICMSDeson.IsPositive()) Desoneracao();
  if (particao) PartilhaST();
  if (!particao && v4_ && icms_.vICMSSTDeson.IsPositive()) DesoneracaoST();
}

void TNFeW::EscritorICMS::GrupoST() {
  // The description is replaced because this group words the alert its own way; the tag and ID
  // remain those of the catalogue.
  D2(kVBCSTRet, icms_.vBCSTRet, 1, nullptr, "BC do ICMS ST retido");
  if (v4_) {
    Taxa(kPST, icms_.pST, forcado938_ ? 1 : 0);
    D2(kVICMSSubstituto, icms_.vICMSSubstituto, forcado938_ ? 1 : 0);
  }
  D2(kVICMSSTRet, icms_.vICMSSTRet);
  // One positive value opens the trio, but each field is optional, whereas Grupo60 and GrupoSN
  // submit the same three as required.
  if (TemFCPSTRet()) {
    D2(kVBCFCPSTRet, icms_.vBCFCPSTRet, 0, "N27a", "Valor da Base de Cálculo do FCP");
    Taxa(kPFCPSTRet, icms_.pFCPSTRet, 0, nullptr,
         "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
    D2(kVFCPSTRet, icms_.vFCPSTRet, 0, "N27c",
       "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
  }
  D2(kVBCSTDest, icms_.vBCSTDest);
  D2(kVICMSSTDest, icms_.vICMSSTDest);
  if (TemEfetivo() || forcado906_) BlocoEfetivo();
}

void TNFeW::EscritorICMS::Grupo02() {
  D4(kQBCMono, icms_.qBCMono, 15);
  D4(kAdRemICMS, icms_.adRemICMS, 5);
  D2(kVICMSMono, icms_.vICMSMono);
}

void TNFeW::EscritorICMS::Grupo15() {
  D4(kQBCMono, icms_.qBCMono, 15);
  D4(kAdRemICMS, icms_.adRemICMS, 5);
  D2(kVICMSMono, icms_.vICMSMono);
  D4(kQBCMonoReten, icms_.qBCMonoReten, 15);
  D4(kAdRemICMSReten, icms_.adRemICMSReten, 5);
  D2(kVICMSMonoReten, icms_.vICMSMonoReten);
  // The reduction and its reason go together: with a non-zero pRedAdRem both are required, with
  // zero neither is submitted.
  if (!icms_.pRedAdRem.IsZero()) {
    D2Curto(kPRedAdRem, icms_.pRedAdRem, 1);
    Codigo(kMotRedAdRem, 1, MotRedAdRemToStr(icms_.motRedAdRem));
  }
}

// Only the quantity is required. The rate and the amounts are optional, so an item can inform just
// the part that applies.
void TNFeW::EscritorICMS::Grupo53() {
  D4(kQBCMono, icms_.qBCMono, 15);
  D4(kAdRemICMS, icms_.adRemICMS, 5, 0);
  D2(kVICMSMonoOp, icms_.vICMSMonoOp, 0);
  // Uses four decimals and the ID N17 instead of the writer's rate format and N16b, which Grupo51
  // uses for this same tag.
  D4(kPDif, icms_.pDif, 15, 0, "N17");
  D2(kVICMSMonoDif, icms_.vICMSMonoDif, 0);
  D2(kVICMSMono, icms_.vICMSMono, 0);
}

void TNFeW::EscritorICMS::Grupo61() {
  D4(kQBCMonoRet, icms_.qBCMonoRet, 15);
  D4(kAdRemICMSRet, icms_.adRemICMSRet, 5);
  D2(kVICMSMonoRet, icms_.vICMSMonoRet);
}

void TNFeW::EscritorICMS::GrupoSN() {
  // The group's name and ID follow the Simples Nacional code: "ICMSSN102"
  // and "N10d" for 102, 103, 300 and 400, and so on; the bare "ICMSSN", "N"
  // without a code.
  const std::string nome = "ICMSSN" + CSOSNIcmsToGrupo(icms_.CSOSN);
  // The temporary string lives until the end of the full expression, so the c_str() pointer stays
  // valid for the duration of the call.
  w_.Grupo(nome, ("N" + CSOSNIcmsToIdTXT(icms_.CSOSN)).c_str());
  // Compares the group name, not the code, so codes that share a group are covered at once: 103,
  // 300 and 400 also arrive as ICMSSN102.
  const bool origOpcional = nome == "ICMSSN102" || nome == "ICMSSN900";
  Orig(origOpcional ? 0 : 1);
  Csosn();
  // Codes without a case, such as 102, have no further fields: their group ends after the origin
  // and the CSOSN.
  switch (icms_.CSOSN) {
    case csosn101:
      Taxa(kPCredSN, icms_.pCredSN);
      D2(kVCredICMSSN, icms_.vCredICMSSN);
      break;
    case csosn201:
      BlocoST();
      if (v4_ && TemFCPST()) TrioFCPST();
      Taxa(kPCredSN, icms_.pCredSN);
      D2(kVCredICMSSN, icms_.vCredICMSSN);
      break;
    case csosn202:
    case csosn203:
      BlocoST();
      if (v4_ && TemFCPST()) TrioFCPST();
      break;
    case csosn500:
      // Differs from Grupo60 in that pST is required whenever the block is written in 4.00, and
      // carries the ID N26.1.
      if (TemRetido() || forcado938_) BlocoRetido("N26.1", true);
      if (v4_) {
        if (TemFCPSTRet()) {
          D2(kVBCFCPSTRet, icms_.vBCFCPSTRet);
          Taxa(kPFCPSTRet, icms_.pFCPSTRet);
          D2(kVFCPSTRet, icms_.vFCPSTRet);
        }
        if (TemEfetivo() || forcado906_) BlocoEfetivo();
      }
      break;
    case csosn900:
      if (Algum(icms_.vBC, icms_.vICMS)) {
        ModBC();
        D2(kVBC, icms_.vBC);
        Taxa(kPRedBC, icms_.pRedBC, 0);
        Taxa(kPICMS, icms_.pICMS);
        D2(kVICMS, icms_.vICMS);
      }
      // Tests only the base and the value. Unlike in Grupo90, a positive pICMSST alone does not
      // open the block, and pMVAST keeps the writer's rate format.
      if (Algum(icms_.vBCST, icms_.vICMSST)) BlocoST();
      if (v4_ && TemFCPST()) TrioFCPST();
      // The rate decides for both credit fields: a vCredICMSSN given with pCredSN at zero is not
      // written.
      if (icms_.pCredSN.IsPositive()) {
        Taxa(kPCredSN, icms_.pCredSN);
        D2(kVCredICMSSN, icms_.vCredICMSSN);
      }
      break;
    default: break;
  }
  // Closes the group under the same computed name that opened it; the outer ICMS group is left for
  // GerarICMS to close.
  w_.Fecha(("/" + nome).c_str());
}

// i indexes nfe_.det directly, so it must be a valid item position. Both paths through the method
// open and close the outer ICMS group themselves.
void TNFeW::GerarICMS(int i) {
  const TICMS& icms = nfe_.det[i].imposto.ICMS;
  EscritorICMS e(*this, icms);
  Grupo("ICMS", "N01");
  const TpcnCSTIcms cst = icms.CST;
  // The single-phase situations are chosen by CST whatever the regime. A Simples Nacional issuer
  // with cst61 therefore gets ICMS61, while the same issuer with cst00 goes to GrupoSN and its CST
  // is not used.
  const bool monofasico = cst == cst02 || cst == cst15 || cst == cst53 || cst == cst61;
  const TpcnCRT crt = nfe_.emit.CRT;
  if (!monofasico && (crt == crtSimplesNacional || crt == crtMEI)) {
    e.GrupoSN();
    Fecha("/ICMS");
    return;
  }
  const char* nome = "ICMS";
  // This switch picks the element name and the one further down picks its fields. A new situation
  // needs a case in both, or it ends up in the bare group or with nothing after its CST.
  switch (cst) {
    case cst00: nome = "ICMS00"; break;
    case cst10: nome = "ICMS10"; break;
    case cst20: nome = "ICMS20"; break;
    case cst30: nome = "ICMS30"; break;
    // These three share one element; the CST field inside it is what tells them apart.
    case cst40: case cst41: case cst50: nome = "ICMS40"; break;
    case cst51: nome = "ICMS51"; break;
    case cst60: nome = "ICMS60"; break;
    case cst70: nome = "ICMS70"; break;
    case cst90: nome = "ICMS90"; break;
    case cstPart10: case cstPart90: nome = "ICMSPart"; break;
    case cstRep41: nome = "ICMSST"; break;
    // Only the element name depends on the version: the fields come from GrupoST in both cases,
    // not from Grupo60.
    case cstRep60: nome = Versao(4.00) ? "ICMSST" : "ICMS60"; break;
    case cst02: nome = "ICMS02"; break;
    case cst15: nome = "ICMS15"; break;
    case cst53: nome = "ICMS53"; break;
    case cst61: nome = "ICMS61"; break;
    case cst80: nome = "ICMS80"; break;
    case cst81: nome = "ICMS81"; break;
    default: break;  // 45, not informed, other state (read "91", written "90") and "SN": bare ICMS
  }
  // The ID is the situation's layout record: "N02" for 00 ... "N" for the bare group.
  Grupo(nome, ("N" + CSTICMSToIdTXT(cst)).c_str());
  e.Orig();
  e.Cst();
  switch (cst) {
    case cst00: e.Grupo00(); break;
    case cst10: e.Grupo10(false); break;
    case cstPart10: e.Grupo10(true); break;
    case cst20: e.Grupo20(); break;
    case cst30: e.Grupo30(); break;
    case cst40: case cst41: case cst50: e.Grupo40(); break;
    case cst51: e.Grupo51(); break;
    case cst60: e.Grupo60(); break;
    case cst70: e.Grupo70(); break;
    case cst90: e.Grupo90(false); break;
    case cstPart90: e.Grupo90(true); break;
    case cstRep41: case cstRep60: e.GrupoST(); break;
    case cst02: e.Grupo02(); break;
    case cst15: e.Grupo15(); break;
    case cst53: e.Grupo53(); break;
    case cst61: e.Grupo61(); break;
    default: break;
  }
  // The inner group must be closed before the outer one, with the name chosen above and not one
  // rebuilt from the CST, since the two can differ: CST 41 is closed as ICMS40.
  Fecha((std::string("/") + nome).c_str());
  Fecha("/ICMS");
}

}  // namespace nfe
