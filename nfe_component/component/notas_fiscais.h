// TNotasFiscais: the notes loaded into an NF-e component, and NotaFiscal: one
// note, i.e. its document (TNFe) with its XML writer and reader, its XML
// texts and file name, and the operations that load, generate, sign,
// validate, print and save it. The list belongs to its component; notes live
// until the list is cleared. One thread at a time, with the component.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nfe_component/codes/layout_txt_nfe.h"
#include "nfe_component/component/nfe_ini_writer.h"
#include "nfe_component/model/nfe.h"
#include "nfe_component/reader/nfe_r.h"
#include "nfe_component/writer/nfe_w.h"

namespace nfe {

class TFiscalNFe;
class TConfiguracoesNFe;

class NotaFiscal {
 public:
  // A note whose document carries the defaults of the component's settings
  // (model, layout version, environment, emission type, country of both
  // addresses, verProc "FiscalNFe", print type of a linked DANFE).
  explicit NotaFiscal(TFiscalNFe& componente);
  NotaFiscal(const NotaFiscal&) = delete;
  NotaFiscal& operator=(const NotaFiscal&) = delete;

  TNFe& NFe() { return *nfe_; }
  const TNFe& NFe() const { return *nfe_; }

  // Reads an NF-e or nfeProc text into the document (which keeps the fields
  // of groups the text lacks). XMLOriginal becomes the text. Returns true.
  // Throws what the reader throws.
  bool LerXML(const std::string& texto);
  // Writes the document with the component's settings; XMLOriginal becomes
  // the output (and NomeArquivo follows a changed key). Returns XMLOriginal.
  std::string GerarXML();
  // Checks the emitter against the certificate (unless an OnAntesDeAssinar
  // hook is set), regenerates, signs infNFe, reads the signature back into
  // the document, adds the NFC-e QR code and query address, and saves the
  // signed text when Arquivos.Salvar (and not SalvarApenasNFeProcessadas):
  // over NomeArquivo, or under its own name beside it when that file is also
  // another note's of the list.
  // Throws the security layer's exceptions and the look-ups' exceptions.
  void Assinar();
  // Schema validation of the NFe element; a valid note has no ErroValidacao.
  // Throws EFiscalNFeException
  // "Falha na validação dos dados da nota: <nNF>\r\n<alerts>[\r\n<reason>]".
  void Validar();
  // Throws EFiscalNFeException "Componente DANFe não associado." (or DANFCe)
  // without a linked report; else the report's ImprimirDANFE.
  void Imprimir();
  // The same with the report's ImprimirDANFEPDF (a file in its PathPDF).
  void ImprimirPDF();
  // Saves XMLOriginal (generated first when empty) to
  // NomeArquivoCompleto(nomeArquivo, pathArquivo); the result of GravarArquivo.
  bool GravarXML(const std::string& nomeArquivo = "", const std::string& pathArquivo = "");

  // Key + "-nfe.xml". Throws EFiscalNFeException "ID Inválido. Impossível
  // Salvar XML" when the document has no key.
  std::string NomeArquivoPadrao() const;
  // The component's NF-e folder for this note, with a trailing "/".
  std::string PastaArquivoPadrao() const;
  // `nome` (default name when empty) in its own folder, else in `pasta`,
  // else in PastaArquivoPadrao.
  std::string NomeArquivoCompleto(std::string nome, std::string pasta) const;

  // The digits of infNFe Id (the access key).
  std::string NumID() const;
  int cStat() const { return nfe_->protNFe.cStat; }
  const std::string& Msg() const { return nfe_->protNFe.xMotivo; }
  bool Confirmada() const;
  bool Processada() const;

  // Signed XML; when empty, signs first.
  const std::string& XMLAssinado();
  const std::string& XMLOriginal() const { return xmlOriginal_; }
  // Stores the text in UTF-8 with declaration; XMLAssinado follows when the
  // text carries a signature, else it is cleared.
  void SetXMLOriginal(const std::string& texto);
  const std::string& Alertas() const { return alertas_; }
  const std::string& ErroValidacao() const { return erroValidacao_; }
  const std::string& ErroValidacaoCompleto() const { return erroValidacaoCompleto_; }
  const std::string& NomeArquivo() const { return nomeArquivo_; }
  void SetNomeArquivo(const std::string& value) { nomeArquivo_ = value; }

 private:
  TConfiguracoesNFe& Configuracoes() const;
  // Whether another note of the list came from (or was saved to) this note's file.
  bool ArquivoDeOutraNota() const;
  // Takes what the writer wrote as the note's text, its file name and alerts.
  std::string ConcluirXML(const std::string& idAntes);

  TFiscalNFe& componente_;
  // Declared so that they go in the order writer, reader, INI reader, INI
  // writer and last the document they all refer to.
  std::unique_ptr<TNFe> nfe_;
  std::unique_ptr<TNFeIniWriter> iniWriter_;
  std::unique_ptr<TNFeIniReader> iniReader_;
  std::unique_ptr<TNFeR> reader_;
  std::unique_ptr<TNFeW> writer_;
  std::string xmlAssinado_;
  std::string xmlOriginal_;
  std::string alertas_;
  std::string erroValidacao_;
  std::string erroValidacaoCompleto_;
  std::string nomeArquivo_;
};

class TNotasFiscais {
 public:
  explicit TNotasFiscais(TFiscalNFe& componente) : componente_(componente) {}
  TNotasFiscais(const TNotasFiscais&) = delete;
  TNotasFiscais& operator=(const TNotasFiscais&) = delete;

  // A new note with the defaults; the list owns it.
  NotaFiscal& Add();
  // The note at `i`; a position outside the list throws EFiscalNFeException
  // saying so (a caller that loaded a text holding no note reaches here).
  NotaFiscal& Items(int i) { return *notas_[Posicao(i)]; }
  const NotaFiscal& Items(int i) const { return *notas_[Posicao(i)]; }
  int Count() const { return static_cast<int>(notas_.size()); }
  void Clear() { notas_.clear(); }

  // Each note in order; the first failure throws.
  void Assinar();
  void Validar();
  // Every loaded note through the linked report (ImprimirDANFE or
  // ImprimirDANFEPDF without a note). Throws like NotaFiscal::Imprimir.
  void Imprimir();
  void ImprimirPDF();

  // Reads the file (an undeclared file counts as UTF-8) and loads it; the
  // notes it added get NomeArquivo := the path. Returns LoadFromString's
  // result. Throws platform::FileError for an unreadable file.
  bool LoadFromFile(const std::string& caminhoArquivo, bool gerarNFe = true);
  // As LoadFromFile for a file whose bytes are `conteudo`, already in memory:
  // nothing is read from disk.
  bool LoadFromFileContent(const std::string& conteudo, const std::string& caminhoArquivo, bool gerarNFe = true);
  // Adds one note per document in the text (bare NFe, nfeProc or procNFe,
  // one after the other); with gerarNFe each is regenerated. True when the
  // list is not empty afterwards. Throws what the reader throws; the note
  // whose reading failed is not kept (the notes read before it are).
  bool LoadFromString(const std::string& xml, bool gerarNFe = true);

 private:
  size_t Posicao(int i) const;
  TFiscalNFe& componente_;
  std::vector<std::unique_ptr<NotaFiscal>> notas_;
};

}  // namespace nfe
