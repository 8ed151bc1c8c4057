#include "nfe_component/reader/nfe_r.h"

#include <cmath>
#include <optional>
#include <string>

#include "nfe_component/reader/conversao_estrita.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/xml/exceptions.h"
#include "nfe_component/xml/formato_campo.h"
#include "platform/core/error.h"

namespace nfe {

TNFeR::TNFeR(TNFe& nfe) : nfe_(nfe) {}

// ---- field kinds ----

// A field the index knows to be absent gets the empty value of its kind, the
// value the tag reader would give it.

std::string TNFeR::T(std::string_view tag) {
  if (CampoAusente(tag)) return {};
  return leitor_.LerCampo(fcTexto, tag).AsString();
}

std::string TNFeR::R(std::string_view tag) {
  if (CampoAusente(tag)) return {};
  return leitor_.LerCampo(fcDigitos, tag).AsString();
}

int TNFeR::I(std::string_view tag) {
  if (CampoAusente(tag)) return 0;
  return leitor_.LerCampo(fcInteiro, tag).AsInteger();
}

int64_t TNFeR::I64(std::string_view tag) {
  if (CampoAusente(tag)) return 0;
  return leitor_.LerCampo(fcInteiro64, tag).AsInt64();
}

platform::TDateTime TNFeR::D(std::string_view tag) {
  if (CampoAusente(tag)) return 0;
  return leitor_.LerCampo(fcData, tag).AsDouble();
}

platform::TDateTime TNFeR::DH(std::string_view tag) {
  if (CampoAusente(tag)) return 0;
  return leitor_.LerCampo(fcDataHora, tag).AsDouble();
}

platform::TDateTime TNFeR::H(std::string_view tag) {
  if (CampoAusente(tag)) return 0;
  return leitor_.LerCampo(fcHora, tag).AsDouble();
}

// Decimals are parsed here from the raw content so that money never passes
// through binary floating point and thousands separators are dropped the same
// way for every decimal field.
// A number that does not read, or reads but does not fit its field, stops the
// reading: taking it as 0 would pass a note whose values are not the ones
// written (and signed). Only an absent or empty element is 0.
Currency TNFeR::N(std::string_view tag) {
  const std::string texto = R(tag);
  auto valor = DecimalDeTexto(texto);
  if (!valor) {
    if (texto.empty()) return Currency();
    throw EConvertError("'" + texto + "' is not a valid floating point value");
  }
  const std::optional<int64_t> escalado = EscaladoQuatroCasas(*valor);
  if (!escalado) throw EConvertError("'" + texto + "' is not a valid floating point value");
  return Currency::FromRaw(*escalado);
}

double TNFeR::Real(std::string_view tag) {
  const std::string texto = R(tag);
  auto valor = DecimalDeTexto(texto);
  if (!valor) {
    if (texto.empty()) return 0.0;
    throw EConvertError("'" + texto + "' is not a valid floating point value");
  }
  const double numero = ParaDouble(*valor);
  if (!std::isfinite(numero)) throw EConvertError("'" + texto + "' is not a valid floating point value");
  return numero;
}

std::string TNFeR::CNPJCPF() {
  if (CampoAusente("CNPJ") && CampoAusente("CPF")) return {};
  return leitor_.LerCNPJCPF();
}

bool TNFeR::Grupo(int nivel, std::string_view tag, int ocorrencia) {
  if (indiceAtivo_ != nullptr && !indiceAtivo_->TemFechamento(tag)) {
    // What ExtrairGrupo leaves behind when the group is absent.
    leitor_.VerGrupo({});
    return false;
  }
  return leitor_.CortarGrupo(nivel, tag, {}, ocorrencia);
}

namespace {

bool TemDigito(const std::string& texto) {
  for (char c : texto)
    if (c >= '0' && c <= '9') return true;
  return false;
}

}  // namespace

// ---- frame ----

bool TNFeR::LerXml() {
  // The whole text stays in the tag reader for the whole call and is read
  // through views of it: the indexes point into it, and Leitor().Arquivo()
  // views it again however the call ends, unless an item fails (then it is
  // that item's text).
  const std::string_view texto = leitor_.Arquivo();
  struct Restaura {
    TNFeR& r;
    bool devolver = true;
    ~Restaura() {
      r.indiceAtivo_ = nullptr;
      r.indiceTexto_.Limpar();
      r.indiceItem_.Limpar();
      if (devolver) r.leitor_.VoltarAoArquivo();
    }
  } restaura{*this};
  indiceAtivo_ = nullptr;
  indiceTexto_.Indexar(texto);

  leitor_.VerGrupo(texto);
  aspas_ = Localizar(texto, "versao=\"") != std::string::npos ? '"' : '\'';

  LerIdentificacao();
  indiceAtivo_ = &indiceTexto_;
  LerIde();
  LerEmit();
  LerAvulsa();
  LerDest();
  LerRetirada();
  LerEntrega();
  LerAutXML();

  restaura.devolver = false;
  LerItens(texto);
  restaura.devolver = true;

  // The closing groups come after the items. Reading them from the text's
  // tail gives what the whole text gives when none of their tags occurs
  // before it, and spares searching the items once per group.
  indiceAtivo_ = &indiceTexto_;
  const size_t inicioCauda = Localizar(texto, "<total");
  if (inicioCauda != std::string::npos && inicioCauda > 0 &&
      CaudaLeComoOTodo(texto, inicioCauda)) {
    leitor_.VerTrecho(texto.substr(inicioCauda));
  } else {
    leitor_.VoltarAoArquivo();
  }
  LerTotal();
  LerTransp();
  LerCobr();
  LerPag();
  LerInfIntermed();
  LerInfAdic();
  LerExporta();
  LerCompra();
  LerCana();
  LerInfRespTec();
  LerAssinatura();
  LerInfNFeSupl();
  LerAgropecuario();
  LerProtNFe();
  return true;
}

bool TNFeR::CaudaLeComoOTodo(std::string_view texto, size_t inicioCauda) const {
  // Every name the closing groups look for in the whole text.
  static constexpr std::string_view kNomes[] = {
      "total",  "transp",     "cobr",         "fat",          "dup",
      "pag",    "detPag",     "infIntermed",  "infAdic",      "exporta",
      "compra", "cana",       "infRespTec",   "DigestValue",  "SignatureValue",
      "X509Certificate",      "infNFeSupl",   "agropecuario", "protNFe"};
  for (std::string_view nome : kNomes) {
    const size_t primeira = indiceTexto_.PrimeiraPosicao(nome);
    if (primeira != std::string::npos && primeira < inicioCauda) return false;
  }
  return Localizar(texto.substr(0, inicioCauda), "Reference URI=") == std::string_view::npos;
}

void TNFeR::LerIdentificacao() {
  nfe_.infNFe.Id = leitor_.LerAtributo("Id=", "infNFe");
  if (!TemDigito(nfe_.infNFe.Id)) throw platform::Error("Não encontrei o atributo: Id");

  // One separator, point or comma: no thousands grouping in a version.
  std::string textoVersao = leitor_.LerAtributo("versao=", "infNFe");
  for (char& c : textoVersao)
    if (c == ',') c = '.';
  auto versao = numero::LerDecimal(textoVersao);
  const double numero = versao ? ParaDouble(*versao) : -1;
  if (numero == -1) throw platform::Error("Não encontrei o atributo: versao");
  nfe_.infNFe.versao = numero;
}

void TNFeR::LerIde() {
  if (!Grupo(1, "ide")) return;
  TIde& ide = nfe_.ide;
  ide.cUF = I("cUF");
  ide.cNF = I("cNF");
  if (ide.cNF == 0) ide.cNF = -2;
  ide.natOp = T("natOp");
  ide.indPag = C("indPag", StrToIndicadorPagamento);
  ide.mod = I("mod");
  ide.serie = I("serie");
  ide.nNF = I("nNF");
  if (Desde300()) {
    ide.dhEmi = DH("dhEmi");
    ide.dhSaiEnt = DH("dhSaiEnt");
  } else {
    ide.dhEmi = D("dEmi");
    ide.dhSaiEnt = D("dSaiEnt");
    ide.hSaiEnt = H("hSaiEnt");
  }
  ide.tpNF = C("tpNF", StrToTpNF);
  if (Desde300()) ide.idDest = C("idDest", StrToDestinoOperacao);
  ide.cMunFG = I("cMunFG");
  ide.tpImp = C("tpImp", StrToTpImp);
  ide.tpEmis = C("tpEmis", StrToTpEmis);
  ide.cDV = I("cDV");
  ide.tpAmb = C("tpAmb", StrToTpAmb);
  ide.finNFe = C("finNFe", StrToFinalidadeNFe);
  if (Desde300()) {
    ide.indFinal = C("indFinal", StrToConsumidorFinal);
    ide.indPres = C("indPres", StrToPresencaConsumidor);
  }
  if (Desde400()) ide.indIntermed = C("indIntermed", StrToIndIntermed);
  ide.procEmi = C("procEmi", StrToProcEmi);
  ide.verProc = T("verProc");
  ide.dhCont = DH("dhCont");
  ide.xJust = T("xJust");

  LerNFref();
}

void TNFeR::LerNFref() {
  if (!Grupo(1, "ide")) return;
  TNFrefCollection& lista = nfe_.ide.NFref;
  lista.Clear();
  for (int k = 1; Grupo(2, "NFref", k); ++k) {
    TNFrefCollectionItem& ref = lista.Add();
    ref.refNFe = R("refNFe");
    ref.refNFeSig = R("refNFeSig");
    if (!Trim(R("refNF")).empty()) {
      ref.refNF.cUF = I("cUF");
      ref.refNF.AAMM = R("AAMM");
      ref.refNF.CNPJ = R("CNPJ");
      ref.refNF.mod = I("mod");
      ref.refNF.serie = I("serie");
      ref.refNF.nNF = I("nNF");
    }
    if (!Trim(R("refNFP")).empty()) {
      ref.refNFP.cUF = I("cUF");
      ref.refNFP.AAMM = R("AAMM");
      ref.refNFP.CNPJCPF = CNPJCPF();
      ref.refNFP.IE = R("IE");
      ref.refNFP.mod = std::to_string(I("mod"));
      ref.refNFP.serie = I("serie");
      ref.refNFP.nNF = I("nNF");
    }
    ref.refCTe = R("refCTe");
    // With refNF or refNFP present this is their model number, which the ECF
    // table lacks, so it reads as the empty-code member.
    ref.refECF.mod = C("mod", StrToModeloECF);
    ref.refECF.nECF = T("nECF");
    ref.refECF.nCOO = T("nCOO");
  }
}

// enderEmit and enderDest share their fields and the country defaults.
template <typename Endereco>
void TNFeR::LerEndereco(Endereco& e) {
  e.xLgr = T("xLgr");
  e.nro = T("nro");
  e.xCpl = T("xCpl");
  e.xBairro = T("xBairro");
  e.cMun = I("cMun");
  e.xMun = T("xMun");
  e.UF = T("UF");
  e.CEP = I("CEP");
  e.cPais = I("cPais");
  if (e.cPais == 0) e.cPais = 1058;
  e.xPais = T("xPais");
  if (e.xPais.empty()) e.xPais = "BRASIL";
  e.fone = T("fone");
}

// retirada and entrega: the same fields, without country defaults.
template <typename Local>
void TNFeR::LerLocal(Local& l) {
  l.CNPJCPF = CNPJCPF();
  l.xNome = T("xNome");
  l.xLgr = T("xLgr");
  l.nro = T("nro");
  l.xCpl = T("xCpl");
  l.xBairro = T("xBairro");
  l.cMun = I("cMun");
  l.xMun = T("xMun");
  l.UF = T("UF");
  l.CEP = I("CEP");
  l.cPais = I("cPais");
  l.xPais = T("xPais");
  l.fone = T("fone");
  l.email = T("email");
  l.IE = T("IE");
}

void TNFeR::LerEmit() {
  if (Grupo(1, "emit")) {
    TEmit& emit = nfe_.emit;
    emit.CNPJCPF = CNPJCPF();
    emit.xNome = T("xNome");
    emit.xFant = T("xFant");
    emit.IE = T("IE");
    emit.IEST = T("IEST");
    emit.IM = T("IM");
    emit.CNAE = T("CNAE");
    emit.CRT = C("CRT", StrToCRT);
  }
  if (Grupo(1, "emit") && Grupo(2, "enderEmit")) LerEndereco(nfe_.emit.enderEmit);
}

void TNFeR::LerAvulsa() {
  if (!Grupo(1, "avulsa")) return;
  TAvulsa& a = nfe_.avulsa;
  a.CNPJ = T("CNPJ");
  a.xOrgao = T("xOrgao");
  a.matr = T("matr");
  a.xAgente = T("xAgente");
  a.fone = T("fone");
  a.UF = T("UF");
  a.nDAR = T("nDAR");
  a.dEmi = D("dEmi");
  a.vDAR = N("vDAR");
  a.repEmi = T("repEmi");
  a.dPag = D("dPag");
}

void TNFeR::LerDest() {
  TDest& dest = nfe_.dest;
  if (Grupo(1, "dest")) {
    dest.CNPJCPF = CNPJCPF();
    if (Desde300()) dest.idEstrangeiro = T("idEstrangeiro");
    dest.xNome = T("xNome");
    if (Desde300()) dest.indIEDest = C("indIEDest", StrToindIEDest);
    dest.IE = T("IE");
    dest.ISUF = T("ISUF");
    if (Desde300()) dest.IM = T("IM");
    dest.email = T("email");
  } else {
    dest.indIEDest = inNaoContribuinte;
  }
  if (Grupo(1, "dest") && Grupo(2, "enderDest")) LerEndereco(dest.enderDest);
}

void TNFeR::LerRetirada() {
  if (Grupo(1, "retirada")) LerLocal(nfe_.retirada);
}

void TNFeR::LerEntrega() {
  if (Grupo(1, "entrega")) LerLocal(nfe_.entrega);
}

void TNFeR::LerAutXML() {
  nfe_.autXML.Clear();
  for (int k = 1; Grupo(1, "autXML", k); ++k) nfe_.autXML.Add().CNPJCPF = CNPJCPF();
}

}  // namespace nfe
