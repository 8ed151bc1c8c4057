// Report bases of the DFe components. TFiscalDFeReport keeps what every
// printed document shares (margins, copies, printer, PDF folder and name,
// decimal places, logo); TFiscalDFeDANFeReport is the abstract DANFE printer
// that a concrete report derives from and links to a TFiscalNFe. The bases
// print nothing: every print operation throws until a concrete report
// overrides it. The text helpers format item and note data for a report.
// One thread at a time, with the linked component.
#pragma once

#include <string>

#include "nfe_component/model/nfe.h"

namespace nfe {

class TFiscalNFe;

enum TDetFormato : uint8_t { tdetInteger, tdetMascara };
enum TpcnTributos : uint8_t { trbNenhum, trbNormal, trbSeparadamente };
enum TinfAdcProd : uint8_t { infNenhum, infDescricao, infSeparadamente };

class TCasasDecimais {
 public:
  TDetFormato Formato = tdetInteger;
  std::string MaskqCom = ",0.00";
  std::string MaskvUnCom = ",0.00";
  std::string MaskAliquota = ",0.00";
  int qCom() const { return qCom_; }
  // Clamped to 0..4.
  void SetqCom(int value);
  int vUnCom() const { return vUnCom_; }
  // Clamped to 0..10.
  void SetvUnCom(int value);
  int Aliquota() const { return aliquota_; }
  // Clamped to 0..4.
  void SetAliquota(int value);

 private:
  int qCom_ = 2;
  int vUnCom_ = 2;
  int aliquota_ = 2;
};

struct TExpandeLogoMarcaConfig {
  int Altura = 0;
  int Esquerda = 0;
  int Topo = 0;
  int Largura = 0;
  bool Dimensionar = false;
  bool Esticar = true;
};

// `valor` with `casas` decimals, "," as decimal and "." as thousands separator.
std::string FormatarNumeroRelatorio(double valor, int casas);
// `valor` by a mask such as ",0.00", "#,##0.0##" or "0.000": "," before the
// point asks for the thousands mark, "0" after it is a place always written,
// "#" one left out when it would be a trailing zero.
std::string FormatarNumeroMascara(double valor, const std::string& mascara);

class TFiscalDFeReport {
 public:
  TFiscalDFeReport() = default;
  virtual ~TFiscalDFeReport() = default;
  TFiscalDFeReport(const TFiscalDFeReport&) = delete;
  TFiscalDFeReport& operator=(const TFiscalDFeReport&) = delete;

  std::string Impressora;
  bool MostraPreview = true;
  bool MostraSetup = false;
  bool MostraStatus = true;
  bool UsaSeparadorPathPDF = false;
  std::string Logo;
  std::string Sistema = "Projeto Fiscal - https://www.varejon.com.br";
  std::string Usuario, Site, Email;
  bool ExpandeLogoMarca = false;
  TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
  TCasasDecimais CasasDecimais;
  bool AlterarEscalaPadrao = false;
  int NovaEscala = 96;

  int NumCopias() const { return numCopias_; }
  // Negative values are ignored.
  void SetNumCopias(int value);
  // The trimmed folder, or the program folder + "pdf/" when empty; with
  // UsaSeparadorPathPDF it passes through PastaPDF and ends in "/".
  std::string PathPDF();
  // A file name with extension moves into NomeDocumento; the folder keeps a
  // trailing "/".
  void SetPathPDF(const std::string& value);
  const std::string& NomeDocumento() const { return nomeDocumento_; }
  // A folder part moves into PathPDF; a name without extension gets ".pdf".
  void SetNomeDocumento(const std::string& value);
  const std::string& ArquivoPDF() const { return arquivoPDF_; }

  double MargemInferior() const { return margemInferior_; }
  void SetMargemInferior(double v) { margemInferior_ = v; }
  double MargemSuperior() const { return margemSuperior_; }
  void SetMargemSuperior(double v) { margemSuperior_ = v; }
  double MargemEsquerda() const { return margemEsquerda_; }
  void SetMargemEsquerda(double v) { margemEsquerda_ = v; }
  double MargemDireita() const { return margemDireita_; }
  void SetMargemDireita(double v) { margemDireita_ = v; }

  // Quantity: a whole value plainly unless `forcarDecimais`; else by
  // MaskqCom (tdetMascara) or qCom places.
  virtual std::string FormatarQuantidade(double valor, bool forcarDecimais = false) const;
  virtual std::string FormatarValorUnitario(double valor) const;
  virtual std::string FormatarAliquota(double valor) const;

 protected:
  // Folder hook of UsaSeparadorPathPDF; unchanged in the base.
  virtual std::string PastaPDF(const std::string& pasta) { return pasta; }
  std::string arquivoPDF_;

 private:
  int numCopias_ = 1;
  std::string pathPDF_;
  std::string nomeDocumento_;
  double margemInferior_ = 8.0;
  double margemSuperior_ = 8.0;
  double margemEsquerda_ = 6.0;
  double margemDireita_ = 5.1;
};

class TFiscalDFeDANFeReport : public TFiscalDFeReport {
 public:
  TFiscalDFeDANFeReport() = default;
  // Clears the component's link.
  ~TFiscalDFeDANFeReport() override;

  TpcnTipoImpressao TipoDANFE = tiRetrato;
  bool QuebraLinhaEmDetalhamentos = true;
  bool ImprimeTotalLiquido = false;
  TpcnTributos ImprimeTributos = trbNormal;
  bool ExibeICMSDesoneradoComoDesconto = false;
  bool ExibeTotalTributosItem = false;
  TinfAdcProd ExibeInforAdicProduto = infDescricao;
  bool ImprimeCodigoEan = false;
  bool ImprimeInfContr = true;
  bool ImprimeNomeFantasia = false;
  bool ImprimeXPedNItemPed = false;

  TFiscalNFe* FiscalNFe() const { return fiscalNFe_; }
  // Links both ways (the old component's link is cleared); null unlinks.
  void SetFiscalNFe(TFiscalNFe* componente);

  // Print operations: each throws EFiscalNFeException
  // "<name> não implementado em: <class>" in this base.
  virtual void ImprimirDANFE(const TNFe* nfe = nullptr);
  // Prints with the cancelled flag set (cleared again even on error).
  virtual void ImprimirDANFECancelado(const TNFe* nfe = nullptr);
  virtual void ImprimirDANFEResumido(const TNFe* nfe = nullptr);
  virtual void ImprimirDANFEPDF(const TNFe* nfe = nullptr);
  virtual void ImprimirDANFEPDF(std::string& stream, const TNFe* nfe = nullptr);
  virtual void ImprimirDANFEResumidoPDF(const TNFe* nfe = nullptr);
  virtual void ImprimirDANFEResumidoPDF(std::string& stream, const TNFe* nfe = nullptr);
  virtual void ImprimirEVENTO(const TNFe* nfe = nullptr);
  virtual void ImprimirEVENTOPDF(const TNFe* nfe = nullptr);
  virtual void ImprimirEVENTOPDF(std::string& stream, const TNFe* nfe = nullptr);
  virtual void ImprimirINUTILIZACAO(const TNFe* nfe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(const TNFe* nfe = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(std::string& stream, const TNFe* nfe = nullptr);

  // The name used in the "não implementado" messages.
  virtual std::string NomeClasse() const { return "TFiscalDFeDANFeReport"; }

  // The line-break token of the linked component ("|" without one).
  std::string QuebraLinha() const;

  // Text helpers.
  virtual std::string SeparadorDetalhamentos() const;
  virtual std::string CodigoProduto(const std::string& cEAN, const std::string& cProd) const;
  virtual std::string NomeEmitente(const TNFe& nfe) const;
  virtual std::string DescricaoProduto(const std::string& texto1, const std::string& texto2) const;
  virtual std::string QuantidadeProduto(double qCom, double qTrib) const;
  virtual std::string ValorUnitario(double vUnCom, double vUnTrib) const;
  virtual std::string InformacoesComplementares(const TNFe& nfe) const;
  virtual std::string Documento(const std::string& cnpjcpf) const;
  virtual std::string InformacoesAdicionaisProduto(const std::string& infAdProd) const;
  virtual std::string ReferenciaPedido(const std::string& xPed, const std::string& nItemPed) const;
  virtual std::string InformacoesFisco(const TNFe& nfe) const;
  virtual std::string ObservacoesContribuinte(const TNFe& nfe) const;
  virtual std::string ObservacoesFisco(const TNFe& nfe) const;
  virtual std::string ProcessosReferenciados(const TNFe& nfe) const;
  virtual std::string TotalLiquido(double valor, double desconto) const;
  virtual std::string TotalTributosItem(double vTotTrib) const;
  // The item's CSOSN for an emitter under Simples Nacional (CRT 1 or 2),
  // else its ICMS CST.
  virtual std::string CSTCSOSN(const TNFe& nfe, const TDetCollectionItem& item) const;

 protected:
  // With a linked component holding notes: Arquivos.GetPath for the note at
  // the report's position (emitter, date and model name).
  std::string PastaPDF(const std::string& pasta) override;
  bool imprimirCancelado_ = false;
  int posicaoNota_ = 0;

 private:
  friend class TFiscalNFe;
  [[noreturn]] void NaoImplementado(const std::string& nome) const;
  TFiscalNFe* fiscalNFe_ = nullptr;
};

}  // namespace nfe
