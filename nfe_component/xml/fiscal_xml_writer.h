// TFiscalXmlWriter: base of the XML writers that build a DOM tree (over
// TFiscalXmlDocument) instead of a text template: typed, size-checked field
// elements, alerts instead of errors, and the XML-DSig Signature subtree.
// Owns its document, options and alert list. One thread at a time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nfe_component/xml/fiscal_xml_document.h"
#include "nfe_component/xml/signature.h"
#include "nfe_component/xml/tipo_campo.h"
#include "nfe_component/xml/valor_campo.h"

namespace nfe {

class TFiscalXmlWriterOptions {
 public:
  virtual ~TFiscalXmlWriterOptions() = default;

  char DecimalChar() const { return decimalChar_; }
  void SetDecimalChar(char value) { decimalChar_ = value; }
  // Check and alert only: AddNode creates no element.
  bool SomenteValidar() const { return somenteValidar_; }
  void SetSomenteValidar(bool value) { somenteValidar_ = value; }
  bool RetirarEspacos() const { return retirarEspacos_; }
  void SetRetirarEspacos(bool value) { retirarEspacos_ = value; }
  bool RetirarAcentos() const { return retirarAcentos_; }
  void SetRetirarAcentos(bool value) { retirarAcentos_ = value; }
  bool SuprimirDecimais() const { return suprimirDecimais_; }
  void SetSuprimirDecimais(bool value) { suprimirDecimais_ = value; }
  const std::string& FormatoAlerta() const { return formatoAlerta_; }
  void SetFormatoAlerta(std::string value) { formatoAlerta_ = std::move(value); }
  const std::string& QuebraLinha() const { return quebraLinha_; }
  void SetQuebraLinha(std::string value) { quebraLinha_ = std::move(value); }

 private:
  char decimalChar_ = '.';
  bool somenteValidar_ = false;
  bool retirarEspacos_ = true;
  bool retirarAcentos_ = true;
  bool suprimirDecimais_ = false;
  std::string formatoAlerta_ = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  std::string quebraLinha_ = ";";
};

class TFiscalXmlWriter {
 public:
  TFiscalXmlWriter();
  virtual ~TFiscalXmlWriter();
  TFiscalXmlWriter(const TFiscalXmlWriter&) = delete;
  TFiscalXmlWriter& operator=(const TFiscalXmlWriter&) = delete;

  std::vector<std::string>& ListaDeAlertas() { return listaDeAlertas_; }
  const std::vector<std::string>& ListaDeAlertas() const { return listaDeAlertas_; }
  // Saves without declaration and without the empty-element shorthand.
  TFiscalXmlDocument& Document() { return *document_; }
  // Made by CreateOptions on first use.
  TFiscalXmlWriterOptions& Opcoes();
  const std::string& Prefixo() const { return prefixo_; }
  void SetPrefixo(std::string value) { prefixo_ = std::move(value); }

  // An unattached element named Prefixo + ":" + name (or name).
  virtual std::unique_ptr<TFiscalXmlNode> CreateElement(std::string_view name,
                                                        std::string_view namespaceURI = {},
                                                        std::string_view prefix = {});

  // One unattached field element, or nullptr (optional and empty, occurrence
  // below zero, or SomenteValidar). Field problems become alerts.
  virtual std::unique_ptr<TFiscalXmlNode> AddNode(TipoCampo tipo, std::string_view ID,
                                                  std::string_view TAG, int min, int max,
                                                  int ocorrencia, const ValorCampo& valor,
                                                  std::string_view descricao = {},
                                                  bool parseTexto = true,
                                                  std::string_view atributo = {});

  // A CNPJ or CPF element chosen by the number of digits of `valor`.
  std::unique_ptr<TFiscalXmlNode> AddNodeCNPJCPF(std::string_view IDCNPJ, std::string_view IDCPF,
                                                 std::string_view valor, bool obrigatorio = true,
                                                 bool preencherZeros = true);

  // Adds FormatoAlerta filled in (%TAGNIVEL% stays as written); nothing when
  // the message is blank.
  void AddAlert(std::string_view ID, std::string_view TAG, std::string_view mensagem,
                std::string_view descricao);

  // The unattached Signature subtree of `signature` (XML-DSig namespace as
  // default namespace; Prefixo not applied).
  std::unique_ptr<TFiscalXmlNode> CreateSignatureNode(const TSignature& signature);

  virtual bool GerarXml() = 0;

 protected:
  virtual std::unique_ptr<TFiscalXmlWriterOptions> CreateOptions() = 0;

 private:
  std::vector<std::string> listaDeAlertas_;
  std::unique_ptr<TFiscalXmlWriterOptions> opcoes_;
  std::unique_ptr<TFiscalXmlDocument> document_;
  std::string prefixo_;
};

}  // namespace nfe
