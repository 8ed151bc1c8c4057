// Typed access to the messages of the CupomFiscalIncluir port: one class per message
// class, a getter per field, Set<field> and, for optional fields,
// Stored<field>. Written by generate_typed_messages.py from the port's
// declaration; do not edit by hand. See typed_message.h for ownership.
#pragma once

#include "shared/omie/ports.h"
#include "shared/omie/typed_message.h"

namespace shared::omie::CupomFiscalIncluir {

class caixa;
class cfeSat;
class outrasInf;
class det;
class prodIdent;
class imposto;
class prod;
class total;
class cfFecharCaixaRequest;
class emissor;
class fechamento;
class cfFecharCaixaResponse;
class listaProcessados;
class ecf;
class cupom;
class cupomIdent;
class cfIncluirEcfRequest;
class pag;
class pagIdent;
class TEF;
class Cheque;
class formasPag;
class cfIncluirEcfResponse;
class cfIncluirNfceRequest;
class nfce;
class nfceCanc;
class NFe;
class cfIncluirNfceResponse;
class cfIncluirSatRequest;
class sat;
class satCanc;
class cfIncluirSatResponse;
class cfInutilizarNfceRequest;
class nfceInut;
class cfInutilizarNfceResponse;
class ICMS;
class parcelas;

class caixa : public TypedMessage {
 public:
  static constexpr const char* kClassName = "caixa";
  // A new object, owned by this wrapper.
  caixa() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit caixa(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit caixa(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t seqCaixa() const { return Msg().Int64("seqCaixa"); }
  void SetseqCaixa(int64_t value) { Msg().SetInt64("seqCaixa", value); }
  bool StoredseqCaixa() const { return Msg().IsStored("seqCaixa"); }
  int64_t seqCupom() const { return Msg().Int64("seqCupom"); }
  void SetseqCupom(int64_t value) { Msg().SetInt64("seqCupom", value); }
  bool StoredseqCupom() const { return Msg().IsStored("seqCupom"); }
  bool lCxAberto() const { return Msg().Flag("lCxAberto"); }
  void SetlCxAberto(bool value) { Msg().SetFlag("lCxAberto", value); }
};

class cfeSat : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfeSat";
  // A new object, owned by this wrapper.
  cfeSat() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfeSat(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfeSat(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nCFe() const { return Msg().Text("nCFe"); }
  void SetnCFe(std::string value) { Msg().SetText("nCFe", std::move(value)); }
  bool StorednCFe() const { return Msg().IsStored("nCFe"); }
  const std::string& chCFe() const { return Msg().Text("chCFe"); }
  void SetchCFe(std::string value) { Msg().SetText("chCFe", std::move(value)); }
  bool StoredchCFe() const { return Msg().IsStored("chCFe"); }
  const std::string& tpAmb() const { return Msg().Text("tpAmb"); }
  void SettpAmb(std::string value) { Msg().SetText("tpAmb", std::move(value)); }
  bool StoredtpAmb() const { return Msg().IsStored("tpAmb"); }
  const std::string& dEmi() const { return Msg().Text("dEmi"); }
  void SetdEmi(std::string value) { Msg().SetText("dEmi", std::move(value)); }
  bool StoreddEmi() const { return Msg().IsStored("dEmi"); }
  const std::string& hEmi() const { return Msg().Text("hEmi"); }
  void SethEmi(std::string value) { Msg().SetText("hEmi", std::move(value)); }
  bool StoredhEmi() const { return Msg().IsStored("hEmi"); }
  bool lCanc() const { return Msg().Flag("lCanc"); }
  void SetlCanc(bool value) { Msg().SetFlag("lCanc", value); }
  std::vector<::shared::omie::CupomFiscalIncluir::det> det() const;
  ::shared::omie::CupomFiscalIncluir::det Adddet();
  void Setdet() { Msg().SetList("det"); }
  std::optional<::shared::omie::CupomFiscalIncluir::outrasInf> outrasInf() const;
  ::shared::omie::CupomFiscalIncluir::outrasInf NewoutrasInf();
  std::optional<::shared::omie::CupomFiscalIncluir::total> total() const;
  ::shared::omie::CupomFiscalIncluir::total Newtotal();
};

class outrasInf : public TypedMessage {
 public:
  static constexpr const char* kClassName = "outrasInf";
  // A new object, owned by this wrapper.
  outrasInf() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit outrasInf(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit outrasInf(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nMesa() const { return Msg().Text("nMesa"); }
  void SetnMesa(std::string value) { Msg().SetText("nMesa", std::move(value)); }
  bool StorednMesa() const { return Msg().IsStored("nMesa"); }
  int64_t nPessoas() const { return Msg().Int64("nPessoas"); }
  void SetnPessoas(int64_t value) { Msg().SetInt64("nPessoas", value); }
  bool StorednPessoas() const { return Msg().IsStored("nPessoas"); }
};

class det : public TypedMessage {
 public:
  static constexpr const char* kClassName = "det";
  // A new object, owned by this wrapper.
  det() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit det(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit det(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t seqItem() const { return Msg().Int64("seqItem"); }
  void SetseqItem(int64_t value) { Msg().SetInt64("seqItem", value); }
  bool StoredseqItem() const { return Msg().IsStored("seqItem"); }
  bool lCanc() const { return Msg().Flag("lCanc"); }
  void SetlCanc(bool value) { Msg().SetFlag("lCanc", value); }
  std::optional<::shared::omie::CupomFiscalIncluir::prod> prod() const;
  ::shared::omie::CupomFiscalIncluir::prod Newprod();
  std::optional<::shared::omie::CupomFiscalIncluir::prodIdent> prodIdent() const;
  ::shared::omie::CupomFiscalIncluir::prodIdent NewprodIdent();
  std::optional<::shared::omie::CupomFiscalIncluir::imposto> imposto() const;
  ::shared::omie::CupomFiscalIncluir::imposto Newimposto();
};

class prodIdent : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prodIdent";
  // A new object, owned by this wrapper.
  prodIdent() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prodIdent(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prodIdent(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t idProduto() const { return Msg().Int64("idProduto"); }
  void SetidProduto(int64_t value) { Msg().SetInt64("idProduto", value); }
  bool StoredidProduto() const { return Msg().IsStored("idProduto"); }
  const std::string& emiProduto() const { return Msg().Text("emiProduto"); }
  void SetemiProduto(std::string value) { Msg().SetText("emiProduto", std::move(value)); }
  bool StoredemiProduto() const { return Msg().IsStored("emiProduto"); }
};

class imposto : public TypedMessage {
 public:
  static constexpr const char* kClassName = "imposto";
  // A new object, owned by this wrapper.
  imposto() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit imposto(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit imposto(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> vTotTrib() const { return Msg().Decimal("vTotTrib"); }
  void SetvTotTrib(std::string digits) { Msg().SetDecimal("vTotTrib", std::move(digits)); }
  bool StoredvTotTrib() const { return Msg().IsStored("vTotTrib"); }
  std::optional<::shared::omie::CupomFiscalIncluir::ICMS> ICMS() const;
  ::shared::omie::CupomFiscalIncluir::ICMS NewICMS();
};

class prod : public TypedMessage {
 public:
  static constexpr const char* kClassName = "prod";
  // A new object, owned by this wrapper.
  prod() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit prod(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit prod(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cProd() const { return Msg().Text("cProd"); }
  void SetcProd(std::string value) { Msg().SetText("cProd", std::move(value)); }
  bool StoredcProd() const { return Msg().IsStored("cProd"); }
  const std::string& xProd() const { return Msg().Text("xProd"); }
  void SetxProd(std::string value) { Msg().SetText("xProd", std::move(value)); }
  bool StoredxProd() const { return Msg().IsStored("xProd"); }
  const std::string& CFOP() const { return Msg().Text("CFOP"); }
  void SetCFOP(std::string value) { Msg().SetText("CFOP", std::move(value)); }
  bool StoredCFOP() const { return Msg().IsStored("CFOP"); }
  const std::string& NCM() const { return Msg().Text("NCM"); }
  void SetNCM(std::string value) { Msg().SetText("NCM", std::move(value)); }
  bool StoredNCM() const { return Msg().IsStored("NCM"); }
  const std::string& cEAN() const { return Msg().Text("cEAN"); }
  void SetcEAN(std::string value) { Msg().SetText("cEAN", std::move(value)); }
  bool StoredcEAN() const { return Msg().IsStored("cEAN"); }
  const std::string& cUn() const { return Msg().Text("cUn"); }
  void SetcUn(std::string value) { Msg().SetText("cUn", std::move(value)); }
  bool StoredcUn() const { return Msg().IsStored("cUn"); }
  std::optional<std::string> nQuant() const { return Msg().Decimal("nQuant"); }
  void SetnQuant(std::string digits) { Msg().SetDecimal("nQuant", std::move(digits)); }
  bool StorednQuant() const { return Msg().IsStored("nQuant"); }
  std::optional<std::string> vUnit() const { return Msg().Decimal("vUnit"); }
  void SetvUnit(std::string digits) { Msg().SetDecimal("vUnit", std::move(digits)); }
  bool StoredvUnit() const { return Msg().IsStored("vUnit"); }
  std::optional<std::string> vProd() const { return Msg().Decimal("vProd"); }
  void SetvProd(std::string digits) { Msg().SetDecimal("vProd", std::move(digits)); }
  bool StoredvProd() const { return Msg().IsStored("vProd"); }
  std::optional<std::string> vDesc() const { return Msg().Decimal("vDesc"); }
  void SetvDesc(std::string digits) { Msg().SetDecimal("vDesc", std::move(digits)); }
  bool StoredvDesc() const { return Msg().IsStored("vDesc"); }
  std::optional<std::string> vAcresc() const { return Msg().Decimal("vAcresc"); }
  void SetvAcresc(std::string digits) { Msg().SetDecimal("vAcresc", std::move(digits)); }
  bool StoredvAcresc() const { return Msg().IsStored("vAcresc"); }
  std::optional<std::string> vItem() const { return Msg().Decimal("vItem"); }
  void SetvItem(std::string digits) { Msg().SetDecimal("vItem", std::move(digits)); }
  bool StoredvItem() const { return Msg().IsStored("vItem"); }
};

class total : public TypedMessage {
 public:
  static constexpr const char* kClassName = "total";
  // A new object, owned by this wrapper.
  total() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit total(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit total(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> vItem() const { return Msg().Decimal("vItem"); }
  void SetvItem(std::string digits) { Msg().SetDecimal("vItem", std::move(digits)); }
  bool StoredvItem() const { return Msg().IsStored("vItem"); }
  std::optional<std::string> vICMS() const { return Msg().Decimal("vICMS"); }
  void SetvICMS(std::string digits) { Msg().SetDecimal("vICMS", std::move(digits)); }
  bool StoredvICMS() const { return Msg().IsStored("vICMS"); }
  std::optional<std::string> vDesc() const { return Msg().Decimal("vDesc"); }
  void SetvDesc(std::string digits) { Msg().SetDecimal("vDesc", std::move(digits)); }
  bool StoredvDesc() const { return Msg().IsStored("vDesc"); }
  std::optional<std::string> vAcresc() const { return Msg().Decimal("vAcresc"); }
  void SetvAcresc(std::string digits) { Msg().SetDecimal("vAcresc", std::move(digits)); }
  bool StoredvAcresc() const { return Msg().IsStored("vAcresc"); }
  std::optional<std::string> vTaxa() const { return Msg().Decimal("vTaxa"); }
  void SetvTaxa(std::string digits) { Msg().SetDecimal("vTaxa", std::move(digits)); }
  bool StoredvTaxa() const { return Msg().IsStored("vTaxa"); }
  std::optional<std::string> vCF() const { return Msg().Decimal("vCF"); }
  void SetvCF(std::string digits) { Msg().SetDecimal("vCF", std::move(digits)); }
  bool StoredvCF() const { return Msg().IsStored("vCF"); }
  std::optional<std::string> vTotTrib() const { return Msg().Decimal("vTotTrib"); }
  void SetvTotTrib(std::string digits) { Msg().SetDecimal("vTotTrib", std::move(digits)); }
  bool StoredvTotTrib() const { return Msg().IsStored("vTotTrib"); }
};

class cfFecharCaixaRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfFecharCaixaRequest";
  // A new object, owned by this wrapper.
  cfFecharCaixaRequest() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfFecharCaixaRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfFecharCaixaRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<::shared::omie::CupomFiscalIncluir::emissor> emissor() const;
  ::shared::omie::CupomFiscalIncluir::emissor Newemissor();
  int64_t seqCaixa() const { return Msg().Int64("seqCaixa"); }
  void SetseqCaixa(int64_t value) { Msg().SetInt64("seqCaixa", value); }
  bool StoredseqCaixa() const { return Msg().IsStored("seqCaixa"); }
  std::optional<::shared::omie::CupomFiscalIncluir::fechamento> fechamento() const;
  ::shared::omie::CupomFiscalIncluir::fechamento Newfechamento();
};

class emissor : public TypedMessage {
 public:
  static constexpr const char* kClassName = "emissor";
  // A new object, owned by this wrapper.
  emissor() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit emissor(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit emissor(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& emiNome() const { return Msg().Text("emiNome"); }
  void SetemiNome(std::string value) { Msg().SetText("emiNome", std::move(value)); }
  bool StoredemiNome() const { return Msg().IsStored("emiNome"); }
  const std::string& emiVersao() const { return Msg().Text("emiVersao"); }
  void SetemiVersao(std::string value) { Msg().SetText("emiVersao", std::move(value)); }
  bool StoredemiVersao() const { return Msg().IsStored("emiVersao"); }
  const std::string& emiSerial() const { return Msg().Text("emiSerial"); }
  void SetemiSerial(std::string value) { Msg().SetText("emiSerial", std::move(value)); }
  bool StoredemiSerial() const { return Msg().IsStored("emiSerial"); }
  const std::string& emiId() const { return Msg().Text("emiId"); }
  void SetemiId(std::string value) { Msg().SetText("emiId", std::move(value)); }
  bool StoredemiId() const { return Msg().IsStored("emiId"); }
};

class fechamento : public TypedMessage {
 public:
  static constexpr const char* kClassName = "fechamento";
  // A new object, owned by this wrapper.
  fechamento() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit fechamento(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit fechamento(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& dAbertura() const { return Msg().Text("dAbertura"); }
  void SetdAbertura(std::string value) { Msg().SetText("dAbertura", std::move(value)); }
  bool StoreddAbertura() const { return Msg().IsStored("dAbertura"); }
  const std::string& hAbertura() const { return Msg().Text("hAbertura"); }
  void SethAbertura(std::string value) { Msg().SetText("hAbertura", std::move(value)); }
  bool StoredhAbertura() const { return Msg().IsStored("hAbertura"); }
  std::optional<std::string> vAbertura() const { return Msg().Decimal("vAbertura"); }
  void SetvAbertura(std::string digits) { Msg().SetDecimal("vAbertura", std::move(digits)); }
  bool StoredvAbertura() const { return Msg().IsStored("vAbertura"); }
  const std::string& dFechamento() const { return Msg().Text("dFechamento"); }
  void SetdFechamento(std::string value) { Msg().SetText("dFechamento", std::move(value)); }
  bool StoreddFechamento() const { return Msg().IsStored("dFechamento"); }
  const std::string& hFechamento() const { return Msg().Text("hFechamento"); }
  void SethFechamento(std::string value) { Msg().SetText("hFechamento", std::move(value)); }
  bool StoredhFechamento() const { return Msg().IsStored("hFechamento"); }
  std::optional<std::string> vFechamento() const { return Msg().Decimal("vFechamento"); }
  void SetvFechamento(std::string digits) { Msg().SetDecimal("vFechamento", std::move(digits)); }
  bool StoredvFechamento() const { return Msg().IsStored("vFechamento"); }
};

class cfFecharCaixaResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfFecharCaixaResponse";
  // A new object, owned by this wrapper.
  cfFecharCaixaResponse() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfFecharCaixaResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfFecharCaixaResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nIdProc() const { return Msg().Int64("nIdProc"); }
  void SetnIdProc(int64_t value) { Msg().SetInt64("nIdProc", value); }
  bool StorednIdProc() const { return Msg().IsStored("nIdProc"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
  std::vector<::shared::omie::CupomFiscalIncluir::listaProcessados> listaProcessados() const;
  ::shared::omie::CupomFiscalIncluir::listaProcessados AddlistaProcessados();
  void SetlistaProcessados() { Msg().SetList("listaProcessados"); }
};

class listaProcessados : public TypedMessage {
 public:
  static constexpr const char* kClassName = "listaProcessados";
  // A new object, owned by this wrapper.
  listaProcessados() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit listaProcessados(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit listaProcessados(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t idCupom() const { return Msg().Int64("idCupom"); }
  void SetidCupom(int64_t value) { Msg().SetInt64("idCupom", value); }
  bool StoredidCupom() const { return Msg().IsStored("idCupom"); }
  int64_t idLote() const { return Msg().Int64("idLote"); }
  void SetidLote(int64_t value) { Msg().SetInt64("idLote", value); }
  bool StoredidLote() const { return Msg().IsStored("idLote"); }
  const std::string& dEmi() const { return Msg().Text("dEmi"); }
  void SetdEmi(std::string value) { Msg().SetText("dEmi", std::move(value)); }
  bool StoreddEmi() const { return Msg().IsStored("dEmi"); }
  std::optional<std::string> vCF() const { return Msg().Decimal("vCF"); }
  void SetvCF(std::string digits) { Msg().SetDecimal("vCF", std::move(digits)); }
  bool StoredvCF() const { return Msg().IsStored("vCF"); }
};

class ecf : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ecf";
  // A new object, owned by this wrapper.
  ecf() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ecf(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ecf(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& ecfSerie() const { return Msg().Text("ecfSerie"); }
  void SetecfSerie(std::string value) { Msg().SetText("ecfSerie", std::move(value)); }
  bool StoredecfSerie() const { return Msg().IsStored("ecfSerie"); }
  const std::string& ecfModelo() const { return Msg().Text("ecfModelo"); }
  void SetecfModelo(std::string value) { Msg().SetText("ecfModelo", std::move(value)); }
  bool StoredecfModelo() const { return Msg().IsStored("ecfModelo"); }
};

class cupom : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cupom";
  // A new object, owned by this wrapper.
  cupom() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cupom(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cupom(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nCOO() const { return Msg().Int64("nCOO"); }
  void SetnCOO(int64_t value) { Msg().SetInt64("nCOO", value); }
  bool StorednCOO() const { return Msg().IsStored("nCOO"); }
  int64_t nCCF() const { return Msg().Int64("nCCF"); }
  void SetnCCF(int64_t value) { Msg().SetInt64("nCCF", value); }
  bool StorednCCF() const { return Msg().IsStored("nCCF"); }
  const std::string& tpAmb() const { return Msg().Text("tpAmb"); }
  void SettpAmb(std::string value) { Msg().SetText("tpAmb", std::move(value)); }
  bool StoredtpAmb() const { return Msg().IsStored("tpAmb"); }
  const std::string& dEmi() const { return Msg().Text("dEmi"); }
  void SetdEmi(std::string value) { Msg().SetText("dEmi", std::move(value)); }
  bool StoreddEmi() const { return Msg().IsStored("dEmi"); }
  const std::string& hEmi() const { return Msg().Text("hEmi"); }
  void SethEmi(std::string value) { Msg().SetText("hEmi", std::move(value)); }
  bool StoredhEmi() const { return Msg().IsStored("hEmi"); }
  bool lCanc() const { return Msg().Flag("lCanc"); }
  void SetlCanc(bool value) { Msg().SetFlag("lCanc", value); }
  std::vector<::shared::omie::CupomFiscalIncluir::det> det() const;
  ::shared::omie::CupomFiscalIncluir::det Adddet();
  void Setdet() { Msg().SetList("det"); }
  std::optional<::shared::omie::CupomFiscalIncluir::outrasInf> outrasInf() const;
  ::shared::omie::CupomFiscalIncluir::outrasInf NewoutrasInf();
  std::optional<::shared::omie::CupomFiscalIncluir::total> total() const;
  ::shared::omie::CupomFiscalIncluir::total Newtotal();
};

class cupomIdent : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cupomIdent";
  // A new object, owned by this wrapper.
  cupomIdent() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cupomIdent(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cupomIdent(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t idCliente() const { return Msg().Int64("idCliente"); }
  void SetidCliente(int64_t value) { Msg().SetInt64("idCliente", value); }
  bool StoredidCliente() const { return Msg().IsStored("idCliente"); }
  int64_t idVendedor() const { return Msg().Int64("idVendedor"); }
  void SetidVendedor(int64_t value) { Msg().SetInt64("idVendedor", value); }
  bool StoredidVendedor() const { return Msg().IsStored("idVendedor"); }
  int64_t idProjeto() const { return Msg().Int64("idProjeto"); }
  void SetidProjeto(int64_t value) { Msg().SetInt64("idProjeto", value); }
  bool StoredidProjeto() const { return Msg().IsStored("idProjeto"); }
  const std::string& cUsuario() const { return Msg().Text("cUsuario"); }
  void SetcUsuario(std::string value) { Msg().SetText("cUsuario", std::move(value)); }
  bool StoredcUsuario() const { return Msg().IsStored("cUsuario"); }
};

class cfIncluirEcfRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfIncluirEcfRequest";
  // A new object, owned by this wrapper.
  cfIncluirEcfRequest() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfIncluirEcfRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfIncluirEcfRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<::shared::omie::CupomFiscalIncluir::emissor> emissor() const;
  ::shared::omie::CupomFiscalIncluir::emissor Newemissor();
  std::optional<::shared::omie::CupomFiscalIncluir::ecf> ecf() const;
  ::shared::omie::CupomFiscalIncluir::ecf Newecf();
  std::optional<::shared::omie::CupomFiscalIncluir::caixa> caixa() const;
  ::shared::omie::CupomFiscalIncluir::caixa Newcaixa();
  std::optional<::shared::omie::CupomFiscalIncluir::cupom> cupom() const;
  ::shared::omie::CupomFiscalIncluir::cupom Newcupom();
  std::optional<::shared::omie::CupomFiscalIncluir::cupomIdent> cupomIdent() const;
  ::shared::omie::CupomFiscalIncluir::cupomIdent NewcupomIdent();
  std::vector<::shared::omie::CupomFiscalIncluir::formasPag> formasPag() const;
  ::shared::omie::CupomFiscalIncluir::formasPag AddformasPag();
  void SetformasPag() { Msg().SetList("formasPag"); }
};

class pag : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pag";
  // A new object, owned by this wrapper.
  pag() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pag(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pag(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<std::string> vPag() const { return Msg().Decimal("vPag"); }
  void SetvPag(std::string digits) { Msg().SetDecimal("vPag", std::move(digits)); }
  bool StoredvPag() const { return Msg().IsStored("vPag"); }
  std::optional<std::string> vTroco() const { return Msg().Decimal("vTroco"); }
  void SetvTroco(std::string digits) { Msg().SetDecimal("vTroco", std::move(digits)); }
  bool StoredvTroco() const { return Msg().IsStored("vTroco"); }
  std::optional<std::string> vTaxa() const { return Msg().Decimal("vTaxa"); }
  void SetvTaxa(std::string digits) { Msg().SetDecimal("vTaxa", std::move(digits)); }
  bool StoredvTaxa() const { return Msg().IsStored("vTaxa"); }
  std::optional<std::string> pTaxa() const { return Msg().Decimal("pTaxa"); }
  void SetpTaxa(std::string digits) { Msg().SetDecimal("pTaxa", std::move(digits)); }
  bool StoredpTaxa() const { return Msg().IsStored("pTaxa"); }
  std::optional<std::string> vLiq() const { return Msg().Decimal("vLiq"); }
  void SetvLiq(std::string digits) { Msg().SetDecimal("vLiq", std::move(digits)); }
  bool StoredvLiq() const { return Msg().IsStored("vLiq"); }
};

class pagIdent : public TypedMessage {
 public:
  static constexpr const char* kClassName = "pagIdent";
  // A new object, owned by this wrapper.
  pagIdent() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit pagIdent(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit pagIdent(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& cCategoria() const { return Msg().Text("cCategoria"); }
  void SetcCategoria(std::string value) { Msg().SetText("cCategoria", std::move(value)); }
  bool StoredcCategoria() const { return Msg().IsStored("cCategoria"); }
  const std::string& cTipoPag() const { return Msg().Text("cTipoPag"); }
  void SetcTipoPag(std::string value) { Msg().SetText("cTipoPag", std::move(value)); }
  bool StoredcTipoPag() const { return Msg().IsStored("cTipoPag"); }
  int64_t idConta() const { return Msg().Int64("idConta"); }
  void SetidConta(int64_t value) { Msg().SetInt64("idConta", value); }
  bool StoredidConta() const { return Msg().IsStored("idConta"); }
};

class TEF : public TypedMessage {
 public:
  static constexpr const char* kClassName = "TEF";
  // A new object, owned by this wrapper.
  TEF() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit TEF(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit TEF(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& NSU() const { return Msg().Text("NSU"); }
  void SetNSU(std::string value) { Msg().SetText("NSU", std::move(value)); }
  bool StoredNSU() const { return Msg().IsStored("NSU"); }
  const std::string& nNumeroAut() const { return Msg().Text("nNumeroAut"); }
  void SetnNumeroAut(std::string value) { Msg().SetText("nNumeroAut", std::move(value)); }
  bool StorednNumeroAut() const { return Msg().IsStored("nNumeroAut"); }
  std::optional<std::string> nValorAut() const { return Msg().Decimal("nValorAut"); }
  void SetnValorAut(std::string digits) { Msg().SetDecimal("nValorAut", std::move(digits)); }
  bool StorednValorAut() const { return Msg().IsStored("nValorAut"); }
  const std::string& cTipoCartao() const { return Msg().Text("cTipoCartao"); }
  void SetcTipoCartao(std::string value) { Msg().SetText("cTipoCartao", std::move(value)); }
  bool StoredcTipoCartao() const { return Msg().IsStored("cTipoCartao"); }
  const std::string& cRedeTef() const { return Msg().Text("cRedeTef"); }
  void SetcRedeTef(std::string value) { Msg().SetText("cRedeTef", std::move(value)); }
  bool StoredcRedeTef() const { return Msg().IsStored("cRedeTef"); }
  const std::string& cBandeiraTef() const { return Msg().Text("cBandeiraTef"); }
  void SetcBandeiraTef(std::string value) { Msg().SetText("cBandeiraTef", std::move(value)); }
  bool StoredcBandeiraTef() const { return Msg().IsStored("cBandeiraTef"); }
  int64_t nParcTef() const { return Msg().Int64("nParcTef"); }
  void SetnParcTef(int64_t value) { Msg().SetInt64("nParcTef", value); }
  bool StorednParcTef() const { return Msg().IsStored("nParcTef"); }
};

class Cheque : public TypedMessage {
 public:
  static constexpr const char* kClassName = "Cheque";
  // A new object, owned by this wrapper.
  Cheque() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit Cheque(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit Cheque(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& chBanco() const { return Msg().Text("chBanco"); }
  void SetchBanco(std::string value) { Msg().SetText("chBanco", std::move(value)); }
  bool StoredchBanco() const { return Msg().IsStored("chBanco"); }
  const std::string& chAgencia() const { return Msg().Text("chAgencia"); }
  void SetchAgencia(std::string value) { Msg().SetText("chAgencia", std::move(value)); }
  bool StoredchAgencia() const { return Msg().IsStored("chAgencia"); }
  const std::string& chConta() const { return Msg().Text("chConta"); }
  void SetchConta(std::string value) { Msg().SetText("chConta", std::move(value)); }
  bool StoredchConta() const { return Msg().IsStored("chConta"); }
  const std::string& chSerie() const { return Msg().Text("chSerie"); }
  void SetchSerie(std::string value) { Msg().SetText("chSerie", std::move(value)); }
  bool StoredchSerie() const { return Msg().IsStored("chSerie"); }
  const std::string& chNumero() const { return Msg().Text("chNumero"); }
  void SetchNumero(std::string value) { Msg().SetText("chNumero", std::move(value)); }
  bool StoredchNumero() const { return Msg().IsStored("chNumero"); }
  const std::string& chVencimento() const { return Msg().Text("chVencimento"); }
  void SetchVencimento(std::string value) { Msg().SetText("chVencimento", std::move(value)); }
  bool StoredchVencimento() const { return Msg().IsStored("chVencimento"); }
};

class formasPag : public TypedMessage {
 public:
  static constexpr const char* kClassName = "formasPag";
  // A new object, owned by this wrapper.
  formasPag() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit formasPag(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit formasPag(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t seqPag() const { return Msg().Int64("seqPag"); }
  void SetseqPag(int64_t value) { Msg().SetInt64("seqPag", value); }
  bool StoredseqPag() const { return Msg().IsStored("seqPag"); }
  bool lCanc() const { return Msg().Flag("lCanc"); }
  void SetlCanc(bool value) { Msg().SetFlag("lCanc", value); }
  std::optional<::shared::omie::CupomFiscalIncluir::pag> pag() const;
  ::shared::omie::CupomFiscalIncluir::pag Newpag();
  std::optional<::shared::omie::CupomFiscalIncluir::pagIdent> pagIdent() const;
  ::shared::omie::CupomFiscalIncluir::pagIdent NewpagIdent();
  std::optional<::shared::omie::CupomFiscalIncluir::TEF> TEF() const;
  ::shared::omie::CupomFiscalIncluir::TEF NewTEF();
  std::optional<::shared::omie::CupomFiscalIncluir::Cheque> Cheque() const;
  ::shared::omie::CupomFiscalIncluir::Cheque NewCheque();
  std::vector<::shared::omie::CupomFiscalIncluir::parcelas> parcelas() const;
  ::shared::omie::CupomFiscalIncluir::parcelas Addparcelas();
  void Setparcelas() { Msg().SetList("parcelas"); }
};

class cfIncluirEcfResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfIncluirEcfResponse";
  // A new object, owned by this wrapper.
  cfIncluirEcfResponse() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfIncluirEcfResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfIncluirEcfResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t idCupom() const { return Msg().Int64("idCupom"); }
  void SetidCupom(int64_t value) { Msg().SetInt64("idCupom", value); }
  bool StoredidCupom() const { return Msg().IsStored("idCupom"); }
  int64_t idLote() const { return Msg().Int64("idLote"); }
  void SetidLote(int64_t value) { Msg().SetInt64("idLote", value); }
  bool StoredidLote() const { return Msg().IsStored("idLote"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class cfIncluirNfceRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfIncluirNfceRequest";
  // A new object, owned by this wrapper.
  cfIncluirNfceRequest() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfIncluirNfceRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfIncluirNfceRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<::shared::omie::CupomFiscalIncluir::emissor> emissor() const;
  ::shared::omie::CupomFiscalIncluir::emissor Newemissor();
  std::optional<::shared::omie::CupomFiscalIncluir::nfce> nfce() const;
  ::shared::omie::CupomFiscalIncluir::nfce Newnfce();
  std::optional<::shared::omie::CupomFiscalIncluir::nfceCanc> nfceCanc() const;
  ::shared::omie::CupomFiscalIncluir::nfceCanc NewnfceCanc();
  std::optional<::shared::omie::CupomFiscalIncluir::caixa> caixa() const;
  ::shared::omie::CupomFiscalIncluir::caixa Newcaixa();
  std::optional<::shared::omie::CupomFiscalIncluir::NFe> NFe() const;
  ::shared::omie::CupomFiscalIncluir::NFe NewNFe();
  std::optional<::shared::omie::CupomFiscalIncluir::cupomIdent> cupomIdent() const;
  ::shared::omie::CupomFiscalIncluir::cupomIdent NewcupomIdent();
  std::vector<::shared::omie::CupomFiscalIncluir::formasPag> formasPag() const;
  ::shared::omie::CupomFiscalIncluir::formasPag AddformasPag();
  void SetformasPag() { Msg().SetList("formasPag"); }
};

class nfce : public TypedMessage {
 public:
  static constexpr const char* kClassName = "nfce";
  // A new object, owned by this wrapper.
  nfce() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit nfce(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit nfce(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nfceProt() const { return Msg().Text("nfceProt"); }
  void SetnfceProt(std::string value) { Msg().SetText("nfceProt", std::move(value)); }
  bool StorednfceProt() const { return Msg().IsStored("nfceProt"); }
  const std::string& nfceXml() const { return Msg().Text("nfceXml"); }
  void SetnfceXml(std::string value) { Msg().SetText("nfceXml", std::move(value)); }
  bool StorednfceXml() const { return Msg().IsStored("nfceXml"); }
  const std::string& nfceMd5() const { return Msg().Text("nfceMd5"); }
  void SetnfceMd5(std::string value) { Msg().SetText("nfceMd5", std::move(value)); }
  bool StorednfceMd5() const { return Msg().IsStored("nfceMd5"); }
};

class nfceCanc : public TypedMessage {
 public:
  static constexpr const char* kClassName = "nfceCanc";
  // A new object, owned by this wrapper.
  nfceCanc() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit nfceCanc(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit nfceCanc(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nfceProtCan() const { return Msg().Text("nfceProtCan"); }
  void SetnfceProtCan(std::string value) { Msg().SetText("nfceProtCan", std::move(value)); }
  bool StorednfceProtCan() const { return Msg().IsStored("nfceProtCan"); }
  const std::string& nfceXmlCan() const { return Msg().Text("nfceXmlCan"); }
  void SetnfceXmlCan(std::string value) { Msg().SetText("nfceXmlCan", std::move(value)); }
  bool StorednfceXmlCan() const { return Msg().IsStored("nfceXmlCan"); }
  const std::string& nfceMd5Can() const { return Msg().Text("nfceMd5Can"); }
  void SetnfceMd5Can(std::string value) { Msg().SetText("nfceMd5Can", std::move(value)); }
  bool StorednfceMd5Can() const { return Msg().IsStored("nfceMd5Can"); }
};

class NFe : public TypedMessage {
 public:
  static constexpr const char* kClassName = "NFe";
  // A new object, owned by this wrapper.
  NFe() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit NFe(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit NFe(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nNF() const { return Msg().Text("nNF"); }
  void SetnNF(std::string value) { Msg().SetText("nNF", std::move(value)); }
  bool StorednNF() const { return Msg().IsStored("nNF"); }
  const std::string& serie() const { return Msg().Text("serie"); }
  void Setserie(std::string value) { Msg().SetText("serie", std::move(value)); }
  bool Storedserie() const { return Msg().IsStored("serie"); }
  const std::string& chNFe() const { return Msg().Text("chNFe"); }
  void SetchNFe(std::string value) { Msg().SetText("chNFe", std::move(value)); }
  bool StoredchNFe() const { return Msg().IsStored("chNFe"); }
  const std::string& tpAmb() const { return Msg().Text("tpAmb"); }
  void SettpAmb(std::string value) { Msg().SetText("tpAmb", std::move(value)); }
  bool StoredtpAmb() const { return Msg().IsStored("tpAmb"); }
  const std::string& tpEmis() const { return Msg().Text("tpEmis"); }
  void SettpEmis(std::string value) { Msg().SetText("tpEmis", std::move(value)); }
  bool StoredtpEmis() const { return Msg().IsStored("tpEmis"); }
  const std::string& dEmi() const { return Msg().Text("dEmi"); }
  void SetdEmi(std::string value) { Msg().SetText("dEmi", std::move(value)); }
  bool StoreddEmi() const { return Msg().IsStored("dEmi"); }
  const std::string& hEmi() const { return Msg().Text("hEmi"); }
  void SethEmi(std::string value) { Msg().SetText("hEmi", std::move(value)); }
  bool StoredhEmi() const { return Msg().IsStored("hEmi"); }
  bool lCanc() const { return Msg().Flag("lCanc"); }
  void SetlCanc(bool value) { Msg().SetFlag("lCanc", value); }
  std::vector<::shared::omie::CupomFiscalIncluir::det> det() const;
  ::shared::omie::CupomFiscalIncluir::det Adddet();
  void Setdet() { Msg().SetList("det"); }
  std::optional<::shared::omie::CupomFiscalIncluir::outrasInf> outrasInf() const;
  ::shared::omie::CupomFiscalIncluir::outrasInf NewoutrasInf();
  std::optional<::shared::omie::CupomFiscalIncluir::total> total() const;
  ::shared::omie::CupomFiscalIncluir::total Newtotal();
};

class cfIncluirNfceResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfIncluirNfceResponse";
  // A new object, owned by this wrapper.
  cfIncluirNfceResponse() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfIncluirNfceResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfIncluirNfceResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t idCupom() const { return Msg().Int64("idCupom"); }
  void SetidCupom(int64_t value) { Msg().SetInt64("idCupom", value); }
  bool StoredidCupom() const { return Msg().IsStored("idCupom"); }
  int64_t idLote() const { return Msg().Int64("idLote"); }
  void SetidLote(int64_t value) { Msg().SetInt64("idLote", value); }
  bool StoredidLote() const { return Msg().IsStored("idLote"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class cfIncluirSatRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfIncluirSatRequest";
  // A new object, owned by this wrapper.
  cfIncluirSatRequest() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfIncluirSatRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfIncluirSatRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<::shared::omie::CupomFiscalIncluir::emissor> emissor() const;
  ::shared::omie::CupomFiscalIncluir::emissor Newemissor();
  std::optional<::shared::omie::CupomFiscalIncluir::sat> sat() const;
  ::shared::omie::CupomFiscalIncluir::sat Newsat();
  std::optional<::shared::omie::CupomFiscalIncluir::satCanc> satCanc() const;
  ::shared::omie::CupomFiscalIncluir::satCanc NewsatCanc();
  std::optional<::shared::omie::CupomFiscalIncluir::caixa> caixa() const;
  ::shared::omie::CupomFiscalIncluir::caixa Newcaixa();
  std::optional<::shared::omie::CupomFiscalIncluir::cfeSat> cfeSat() const;
  ::shared::omie::CupomFiscalIncluir::cfeSat NewcfeSat();
  std::optional<::shared::omie::CupomFiscalIncluir::cupomIdent> cupomIdent() const;
  ::shared::omie::CupomFiscalIncluir::cupomIdent NewcupomIdent();
  std::vector<::shared::omie::CupomFiscalIncluir::formasPag> formasPag() const;
  ::shared::omie::CupomFiscalIncluir::formasPag AddformasPag();
  void SetformasPag() { Msg().SetList("formasPag"); }
};

class sat : public TypedMessage {
 public:
  static constexpr const char* kClassName = "sat";
  // A new object, owned by this wrapper.
  sat() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit sat(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit sat(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& satSerie() const { return Msg().Text("satSerie"); }
  void SetsatSerie(std::string value) { Msg().SetText("satSerie", std::move(value)); }
  bool StoredsatSerie() const { return Msg().IsStored("satSerie"); }
  const std::string& satModelo() const { return Msg().Text("satModelo"); }
  void SetsatModelo(std::string value) { Msg().SetText("satModelo", std::move(value)); }
  bool StoredsatModelo() const { return Msg().IsStored("satModelo"); }
  int64_t satSessao() const { return Msg().Int64("satSessao"); }
  void SetsatSessao(int64_t value) { Msg().SetInt64("satSessao", value); }
  bool StoredsatSessao() const { return Msg().IsStored("satSessao"); }
  const std::string& satProt() const { return Msg().Text("satProt"); }
  void SetsatProt(std::string value) { Msg().SetText("satProt", std::move(value)); }
  bool StoredsatProt() const { return Msg().IsStored("satProt"); }
  const std::string& satXml() const { return Msg().Text("satXml"); }
  void SetsatXml(std::string value) { Msg().SetText("satXml", std::move(value)); }
  bool StoredsatXml() const { return Msg().IsStored("satXml"); }
  const std::string& satMd5() const { return Msg().Text("satMd5"); }
  void SetsatMd5(std::string value) { Msg().SetText("satMd5", std::move(value)); }
  bool StoredsatMd5() const { return Msg().IsStored("satMd5"); }
};

class satCanc : public TypedMessage {
 public:
  static constexpr const char* kClassName = "satCanc";
  // A new object, owned by this wrapper.
  satCanc() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit satCanc(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit satCanc(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& satProtCan() const { return Msg().Text("satProtCan"); }
  void SetsatProtCan(std::string value) { Msg().SetText("satProtCan", std::move(value)); }
  bool StoredsatProtCan() const { return Msg().IsStored("satProtCan"); }
  const std::string& satXmlCan() const { return Msg().Text("satXmlCan"); }
  void SetsatXmlCan(std::string value) { Msg().SetText("satXmlCan", std::move(value)); }
  bool StoredsatXmlCan() const { return Msg().IsStored("satXmlCan"); }
  const std::string& satMd5Can() const { return Msg().Text("satMd5Can"); }
  void SetsatMd5Can(std::string value) { Msg().SetText("satMd5Can", std::move(value)); }
  bool StoredsatMd5Can() const { return Msg().IsStored("satMd5Can"); }
};

class cfIncluirSatResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfIncluirSatResponse";
  // A new object, owned by this wrapper.
  cfIncluirSatResponse() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfIncluirSatResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfIncluirSatResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t idCupom() const { return Msg().Int64("idCupom"); }
  void SetidCupom(int64_t value) { Msg().SetInt64("idCupom", value); }
  bool StoredidCupom() const { return Msg().IsStored("idCupom"); }
  int64_t idLote() const { return Msg().Int64("idLote"); }
  void SetidLote(int64_t value) { Msg().SetInt64("idLote", value); }
  bool StoredidLote() const { return Msg().IsStored("idLote"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class cfInutilizarNfceRequest : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfInutilizarNfceRequest";
  // A new object, owned by this wrapper.
  cfInutilizarNfceRequest() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfInutilizarNfceRequest(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfInutilizarNfceRequest(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  std::optional<::shared::omie::CupomFiscalIncluir::emissor> emissor() const;
  ::shared::omie::CupomFiscalIncluir::emissor Newemissor();
  std::optional<::shared::omie::CupomFiscalIncluir::nfceInut> nfceInut() const;
  ::shared::omie::CupomFiscalIncluir::nfceInut NewnfceInut();
};

class nfceInut : public TypedMessage {
 public:
  static constexpr const char* kClassName = "nfceInut";
  // A new object, owned by this wrapper.
  nfceInut() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit nfceInut(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit nfceInut(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nfceProtInut() const { return Msg().Text("nfceProtInut"); }
  void SetnfceProtInut(std::string value) { Msg().SetText("nfceProtInut", std::move(value)); }
  bool StorednfceProtInut() const { return Msg().IsStored("nfceProtInut"); }
  const std::string& nfceXmlInut() const { return Msg().Text("nfceXmlInut"); }
  void SetnfceXmlInut(std::string value) { Msg().SetText("nfceXmlInut", std::move(value)); }
  bool StorednfceXmlInut() const { return Msg().IsStored("nfceXmlInut"); }
  const std::string& nfceMd5Inut() const { return Msg().Text("nfceMd5Inut"); }
  void SetnfceMd5Inut(std::string value) { Msg().SetText("nfceMd5Inut", std::move(value)); }
  bool StorednfceMd5Inut() const { return Msg().IsStored("nfceMd5Inut"); }
};

class cfInutilizarNfceResponse : public TypedMessage {
 public:
  static constexpr const char* kClassName = "cfInutilizarNfceResponse";
  // A new object, owned by this wrapper.
  cfInutilizarNfceResponse() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit cfInutilizarNfceResponse(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit cfInutilizarNfceResponse(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  int64_t nIdProc() const { return Msg().Int64("nIdProc"); }
  void SetnIdProc(int64_t value) { Msg().SetInt64("nIdProc", value); }
  bool StorednIdProc() const { return Msg().IsStored("nIdProc"); }
  const std::string& cCodStatus() const { return Msg().Text("cCodStatus"); }
  void SetcCodStatus(std::string value) { Msg().SetText("cCodStatus", std::move(value)); }
  const std::string& cDesStatus() const { return Msg().Text("cDesStatus"); }
  void SetcDesStatus(std::string value) { Msg().SetText("cDesStatus", std::move(value)); }
};

class ICMS : public TypedMessage {
 public:
  static constexpr const char* kClassName = "ICMS";
  // A new object, owned by this wrapper.
  ICMS() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit ICMS(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit ICMS(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& CST() const { return Msg().Text("CST"); }
  void SetCST(std::string value) { Msg().SetText("CST", std::move(value)); }
  bool StoredCST() const { return Msg().IsStored("CST"); }
  std::optional<std::string> vBC() const { return Msg().Decimal("vBC"); }
  void SetvBC(std::string digits) { Msg().SetDecimal("vBC", std::move(digits)); }
  bool StoredvBC() const { return Msg().IsStored("vBC"); }
  std::optional<std::string> pICMS() const { return Msg().Decimal("pICMS"); }
  void SetpICMS(std::string digits) { Msg().SetDecimal("pICMS", std::move(digits)); }
  bool StoredpICMS() const { return Msg().IsStored("pICMS"); }
  std::optional<std::string> vICMS() const { return Msg().Decimal("vICMS"); }
  void SetvICMS(std::string digits) { Msg().SetDecimal("vICMS", std::move(digits)); }
  bool StoredvICMS() const { return Msg().IsStored("vICMS"); }
};

class parcelas : public TypedMessage {
 public:
  static constexpr const char* kClassName = "parcelas";
  // A new object, owned by this wrapper.
  parcelas() : TypedMessage(CupomFiscalIncluirPort(), kClassName) {}
  // A view of `message`, which must be of this class and outlive the view.
  explicit parcelas(SoapMessage& message) : TypedMessage(message, kClassName) {}
  explicit parcelas(std::unique_ptr<SoapMessage> message) : TypedMessage(std::move(message), kClassName) {}

  const std::string& nParc() const { return Msg().Text("nParc"); }
  void SetnParc(std::string value) { Msg().SetText("nParc", std::move(value)); }
  bool StorednParc() const { return Msg().IsStored("nParc"); }
  const std::string& dVenc() const { return Msg().Text("dVenc"); }
  void SetdVenc(std::string value) { Msg().SetText("dVenc", std::move(value)); }
  bool StoreddVenc() const { return Msg().IsStored("dVenc"); }
  std::optional<std::string> vParc() const { return Msg().Decimal("vParc"); }
  void SetvParc(std::string digits) { Msg().SetDecimal("vParc", std::move(digits)); }
  bool StoredvParc() const { return Msg().IsStored("vParc"); }
};

// Accessors of nested objects and lists, defined once every class is complete.
inline std::vector<::shared::omie::CupomFiscalIncluir::det> cfeSat::det() const { return Items<::shared::omie::CupomFiscalIncluir::det>("det"); }
inline ::shared::omie::CupomFiscalIncluir::det cfeSat::Adddet() { return ::shared::omie::CupomFiscalIncluir::det(Msg().AddItem("det")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::outrasInf> cfeSat::outrasInf() const { return Nested<::shared::omie::CupomFiscalIncluir::outrasInf>("outrasInf"); }
inline ::shared::omie::CupomFiscalIncluir::outrasInf cfeSat::NewoutrasInf() { return ::shared::omie::CupomFiscalIncluir::outrasInf(Msg().NewObject("outrasInf")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::total> cfeSat::total() const { return Nested<::shared::omie::CupomFiscalIncluir::total>("total"); }
inline ::shared::omie::CupomFiscalIncluir::total cfeSat::Newtotal() { return ::shared::omie::CupomFiscalIncluir::total(Msg().NewObject("total")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::prod> det::prod() const { return Nested<::shared::omie::CupomFiscalIncluir::prod>("prod"); }
inline ::shared::omie::CupomFiscalIncluir::prod det::Newprod() { return ::shared::omie::CupomFiscalIncluir::prod(Msg().NewObject("prod")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::prodIdent> det::prodIdent() const { return Nested<::shared::omie::CupomFiscalIncluir::prodIdent>("prodIdent"); }
inline ::shared::omie::CupomFiscalIncluir::prodIdent det::NewprodIdent() { return ::shared::omie::CupomFiscalIncluir::prodIdent(Msg().NewObject("prodIdent")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::imposto> det::imposto() const { return Nested<::shared::omie::CupomFiscalIncluir::imposto>("imposto"); }
inline ::shared::omie::CupomFiscalIncluir::imposto det::Newimposto() { return ::shared::omie::CupomFiscalIncluir::imposto(Msg().NewObject("imposto")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::ICMS> imposto::ICMS() const { return Nested<::shared::omie::CupomFiscalIncluir::ICMS>("ICMS"); }
inline ::shared::omie::CupomFiscalIncluir::ICMS imposto::NewICMS() { return ::shared::omie::CupomFiscalIncluir::ICMS(Msg().NewObject("ICMS")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::emissor> cfFecharCaixaRequest::emissor() const { return Nested<::shared::omie::CupomFiscalIncluir::emissor>("emissor"); }
inline ::shared::omie::CupomFiscalIncluir::emissor cfFecharCaixaRequest::Newemissor() { return ::shared::omie::CupomFiscalIncluir::emissor(Msg().NewObject("emissor")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::fechamento> cfFecharCaixaRequest::fechamento() const { return Nested<::shared::omie::CupomFiscalIncluir::fechamento>("fechamento"); }
inline ::shared::omie::CupomFiscalIncluir::fechamento cfFecharCaixaRequest::Newfechamento() { return ::shared::omie::CupomFiscalIncluir::fechamento(Msg().NewObject("fechamento")); }
inline std::vector<::shared::omie::CupomFiscalIncluir::listaProcessados> cfFecharCaixaResponse::listaProcessados() const { return Items<::shared::omie::CupomFiscalIncluir::listaProcessados>("listaProcessados"); }
inline ::shared::omie::CupomFiscalIncluir::listaProcessados cfFecharCaixaResponse::AddlistaProcessados() { return ::shared::omie::CupomFiscalIncluir::listaProcessados(Msg().AddItem("listaProcessados")); }
inline std::vector<::shared::omie::CupomFiscalIncluir::det> cupom::det() const { return Items<::shared::omie::CupomFiscalIncluir::det>("det"); }
inline ::shared::omie::CupomFiscalIncluir::det cupom::Adddet() { return ::shared::omie::CupomFiscalIncluir::det(Msg().AddItem("det")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::outrasInf> cupom::outrasInf() const { return Nested<::shared::omie::CupomFiscalIncluir::outrasInf>("outrasInf"); }
inline ::shared::omie::CupomFiscalIncluir::outrasInf cupom::NewoutrasInf() { return ::shared::omie::CupomFiscalIncluir::outrasInf(Msg().NewObject("outrasInf")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::total> cupom::total() const { return Nested<::shared::omie::CupomFiscalIncluir::total>("total"); }
inline ::shared::omie::CupomFiscalIncluir::total cupom::Newtotal() { return ::shared::omie::CupomFiscalIncluir::total(Msg().NewObject("total")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::emissor> cfIncluirEcfRequest::emissor() const { return Nested<::shared::omie::CupomFiscalIncluir::emissor>("emissor"); }
inline ::shared::omie::CupomFiscalIncluir::emissor cfIncluirEcfRequest::Newemissor() { return ::shared::omie::CupomFiscalIncluir::emissor(Msg().NewObject("emissor")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::ecf> cfIncluirEcfRequest::ecf() const { return Nested<::shared::omie::CupomFiscalIncluir::ecf>("ecf"); }
inline ::shared::omie::CupomFiscalIncluir::ecf cfIncluirEcfRequest::Newecf() { return ::shared::omie::CupomFiscalIncluir::ecf(Msg().NewObject("ecf")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::caixa> cfIncluirEcfRequest::caixa() const { return Nested<::shared::omie::CupomFiscalIncluir::caixa>("caixa"); }
inline ::shared::omie::CupomFiscalIncluir::caixa cfIncluirEcfRequest::Newcaixa() { return ::shared::omie::CupomFiscalIncluir::caixa(Msg().NewObject("caixa")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::cupom> cfIncluirEcfRequest::cupom() const { return Nested<::shared::omie::CupomFiscalIncluir::cupom>("cupom"); }
inline ::shared::omie::CupomFiscalIncluir::cupom cfIncluirEcfRequest::Newcupom() { return ::shared::omie::CupomFiscalIncluir::cupom(Msg().NewObject("cupom")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::cupomIdent> cfIncluirEcfRequest::cupomIdent() const { return Nested<::shared::omie::CupomFiscalIncluir::cupomIdent>("cupomIdent"); }
inline ::shared::omie::CupomFiscalIncluir::cupomIdent cfIncluirEcfRequest::NewcupomIdent() { return ::shared::omie::CupomFiscalIncluir::cupomIdent(Msg().NewObject("cupomIdent")); }
inline std::vector<::shared::omie::CupomFiscalIncluir::formasPag> cfIncluirEcfRequest::formasPag() const { return Items<::shared::omie::CupomFiscalIncluir::formasPag>("formasPag"); }
inline ::shared::omie::CupomFiscalIncluir::formasPag cfIncluirEcfRequest::AddformasPag() { return ::shared::omie::CupomFiscalIncluir::formasPag(Msg().AddItem("formasPag")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::pag> formasPag::pag() const { return Nested<::shared::omie::CupomFiscalIncluir::pag>("pag"); }
inline ::shared::omie::CupomFiscalIncluir::pag formasPag::Newpag() { return ::shared::omie::CupomFiscalIncluir::pag(Msg().NewObject("pag")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::pagIdent> formasPag::pagIdent() const { return Nested<::shared::omie::CupomFiscalIncluir::pagIdent>("pagIdent"); }
inline ::shared::omie::CupomFiscalIncluir::pagIdent formasPag::NewpagIdent() { return ::shared::omie::CupomFiscalIncluir::pagIdent(Msg().NewObject("pagIdent")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::TEF> formasPag::TEF() const { return Nested<::shared::omie::CupomFiscalIncluir::TEF>("TEF"); }
inline ::shared::omie::CupomFiscalIncluir::TEF formasPag::NewTEF() { return ::shared::omie::CupomFiscalIncluir::TEF(Msg().NewObject("TEF")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::Cheque> formasPag::Cheque() const { return Nested<::shared::omie::CupomFiscalIncluir::Cheque>("Cheque"); }
inline ::shared::omie::CupomFiscalIncluir::Cheque formasPag::NewCheque() { return ::shared::omie::CupomFiscalIncluir::Cheque(Msg().NewObject("Cheque")); }
inline std::vector<::shared::omie::CupomFiscalIncluir::parcelas> formasPag::parcelas() const { return Items<::shared::omie::CupomFiscalIncluir::parcelas>("parcelas"); }
inline ::shared::omie::CupomFiscalIncluir::parcelas formasPag::Addparcelas() { return ::shared::omie::CupomFiscalIncluir::parcelas(Msg().AddItem("parcelas")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::emissor> cfIncluirNfceRequest::emissor() const { return Nested<::shared::omie::CupomFiscalIncluir::emissor>("emissor"); }
inline ::shared::omie::CupomFiscalIncluir::emissor cfIncluirNfceRequest::Newemissor() { return ::shared::omie::CupomFiscalIncluir::emissor(Msg().NewObject("emissor")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::nfce> cfIncluirNfceRequest::nfce() const { return Nested<::shared::omie::CupomFiscalIncluir::nfce>("nfce"); }
inline ::shared::omie::CupomFiscalIncluir::nfce cfIncluirNfceRequest::Newnfce() { return ::shared::omie::CupomFiscalIncluir::nfce(Msg().NewObject("nfce")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::nfceCanc> cfIncluirNfceRequest::nfceCanc() const { return Nested<::shared::omie::CupomFiscalIncluir::nfceCanc>("nfceCanc"); }
inline ::shared::omie::CupomFiscalIncluir::nfceCanc cfIncluirNfceRequest::NewnfceCanc() { return ::shared::omie::CupomFiscalIncluir::nfceCanc(Msg().NewObject("nfceCanc")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::caixa> cfIncluirNfceRequest::caixa() const { return Nested<::shared::omie::CupomFiscalIncluir::caixa>("caixa"); }
inline ::shared::omie::CupomFiscalIncluir::caixa cfIncluirNfceRequest::Newcaixa() { return ::shared::omie::CupomFiscalIncluir::caixa(Msg().NewObject("caixa")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::NFe> cfIncluirNfceRequest::NFe() const { return Nested<::shared::omie::CupomFiscalIncluir::NFe>("NFe"); }
inline ::shared::omie::CupomFiscalIncluir::NFe cfIncluirNfceRequest::NewNFe() { return ::shared::omie::CupomFiscalIncluir::NFe(Msg().NewObject("NFe")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::cupomIdent> cfIncluirNfceRequest::cupomIdent() const { return Nested<::shared::omie::CupomFiscalIncluir::cupomIdent>("cupomIdent"); }
inline ::shared::omie::CupomFiscalIncluir::cupomIdent cfIncluirNfceRequest::NewcupomIdent() { return ::shared::omie::CupomFiscalIncluir::cupomIdent(Msg().NewObject("cupomIdent")); }
inline std::vector<::shared::omie::CupomFiscalIncluir::formasPag> cfIncluirNfceRequest::formasPag() const { return Items<::shared::omie::CupomFiscalIncluir::formasPag>("formasPag"); }
inline ::shared::omie::CupomFiscalIncluir::formasPag cfIncluirNfceRequest::AddformasPag() { return ::shared::omie::CupomFiscalIncluir::formasPag(Msg().AddItem("formasPag")); }
inline std::vector<::shared::omie::CupomFiscalIncluir::det> NFe::det() const { return Items<::shared::omie::CupomFiscalIncluir::det>("det"); }
inline ::shared::omie::CupomFiscalIncluir::det NFe::Adddet() { return ::shared::omie::CupomFiscalIncluir::det(Msg().AddItem("det")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::outrasInf> NFe::outrasInf() const { return Nested<::shared::omie::CupomFiscalIncluir::outrasInf>("outrasInf"); }
inline ::shared::omie::CupomFiscalIncluir::outrasInf NFe::NewoutrasInf() { return ::shared::omie::CupomFiscalIncluir::outrasInf(Msg().NewObject("outrasInf")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::total> NFe::total() const { return Nested<::shared::omie::CupomFiscalIncluir::total>("total"); }
inline ::shared::omie::CupomFiscalIncluir::total NFe::Newtotal() { return ::shared::omie::CupomFiscalIncluir::total(Msg().NewObject("total")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::emissor> cfIncluirSatRequest::emissor() const { return Nested<::shared::omie::CupomFiscalIncluir::emissor>("emissor"); }
inline ::shared::omie::CupomFiscalIncluir::emissor cfIncluirSatRequest::Newemissor() { return ::shared::omie::CupomFiscalIncluir::emissor(Msg().NewObject("emissor")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::sat> cfIncluirSatRequest::sat() const { return Nested<::shared::omie::CupomFiscalIncluir::sat>("sat"); }
inline ::shared::omie::CupomFiscalIncluir::sat cfIncluirSatRequest::Newsat() { return ::shared::omie::CupomFiscalIncluir::sat(Msg().NewObject("sat")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::satCanc> cfIncluirSatRequest::satCanc() const { return Nested<::shared::omie::CupomFiscalIncluir::satCanc>("satCanc"); }
inline ::shared::omie::CupomFiscalIncluir::satCanc cfIncluirSatRequest::NewsatCanc() { return ::shared::omie::CupomFiscalIncluir::satCanc(Msg().NewObject("satCanc")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::caixa> cfIncluirSatRequest::caixa() const { return Nested<::shared::omie::CupomFiscalIncluir::caixa>("caixa"); }
inline ::shared::omie::CupomFiscalIncluir::caixa cfIncluirSatRequest::Newcaixa() { return ::shared::omie::CupomFiscalIncluir::caixa(Msg().NewObject("caixa")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::cfeSat> cfIncluirSatRequest::cfeSat() const { return Nested<::shared::omie::CupomFiscalIncluir::cfeSat>("cfeSat"); }
inline ::shared::omie::CupomFiscalIncluir::cfeSat cfIncluirSatRequest::NewcfeSat() { return ::shared::omie::CupomFiscalIncluir::cfeSat(Msg().NewObject("cfeSat")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::cupomIdent> cfIncluirSatRequest::cupomIdent() const { return Nested<::shared::omie::CupomFiscalIncluir::cupomIdent>("cupomIdent"); }
inline ::shared::omie::CupomFiscalIncluir::cupomIdent cfIncluirSatRequest::NewcupomIdent() { return ::shared::omie::CupomFiscalIncluir::cupomIdent(Msg().NewObject("cupomIdent")); }
inline std::vector<::shared::omie::CupomFiscalIncluir::formasPag> cfIncluirSatRequest::formasPag() const { return Items<::shared::omie::CupomFiscalIncluir::formasPag>("formasPag"); }
inline ::shared::omie::CupomFiscalIncluir::formasPag cfIncluirSatRequest::AddformasPag() { return ::shared::omie::CupomFiscalIncluir::formasPag(Msg().AddItem("formasPag")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::emissor> cfInutilizarNfceRequest::emissor() const { return Nested<::shared::omie::CupomFiscalIncluir::emissor>("emissor"); }
inline ::shared::omie::CupomFiscalIncluir::emissor cfInutilizarNfceRequest::Newemissor() { return ::shared::omie::CupomFiscalIncluir::emissor(Msg().NewObject("emissor")); }
inline std::optional<::shared::omie::CupomFiscalIncluir::nfceInut> cfInutilizarNfceRequest::nfceInut() const { return Nested<::shared::omie::CupomFiscalIncluir::nfceInut>("nfceInut"); }
inline ::shared::omie::CupomFiscalIncluir::nfceInut cfInutilizarNfceRequest::NewnfceInut() { return ::shared::omie::CupomFiscalIncluir::nfceInut(Msg().NewObject("nfceInut")); }

// The port's operations: each sends its request and returns the reply,
// which the caller owns. Errors as OmieSoapClient::Call.
struct Operations {
  static ::shared::omie::CupomFiscalIncluir::cfIncluirEcfResponse IncluirCupom(OmieSoapClient& client, const ::shared::omie::CupomFiscalIncluir::cfIncluirEcfRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscalIncluir::cfIncluirEcfResponse(client.Call(CupomFiscalIncluirPort(), "IncluirCupom", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscalIncluir::cfIncluirSatResponse IncluirCfeSat(OmieSoapClient& client, const ::shared::omie::CupomFiscalIncluir::cfIncluirSatRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscalIncluir::cfIncluirSatResponse(client.Call(CupomFiscalIncluirPort(), "IncluirCfeSat", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscalIncluir::cfIncluirNfceResponse IncluirNfce(OmieSoapClient& client, const ::shared::omie::CupomFiscalIncluir::cfIncluirNfceRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscalIncluir::cfIncluirNfceResponse(client.Call(CupomFiscalIncluirPort(), "IncluirNfce", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscalIncluir::cfInutilizarNfceResponse InutilizarNfce(OmieSoapClient& client, const ::shared::omie::CupomFiscalIncluir::cfInutilizarNfceRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscalIncluir::cfInutilizarNfceResponse(client.Call(CupomFiscalIncluirPort(), "InutilizarNfce", request.Message(), credentials));
  }
  static ::shared::omie::CupomFiscalIncluir::cfFecharCaixaResponse FecharCaixa(OmieSoapClient& client, const ::shared::omie::CupomFiscalIncluir::cfFecharCaixaRequest& request, const OmieCredentials& credentials) {
    return ::shared::omie::CupomFiscalIncluir::cfFecharCaixaResponse(client.Call(CupomFiscalIncluirPort(), "FecharCaixa", request.Message(), credentials));
  }
};

}  // namespace shared::omie::CupomFiscalIncluir
