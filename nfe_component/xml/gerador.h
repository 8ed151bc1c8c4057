// TGerador: writes XML as text, element by element in the caller's order,
// with typed, size-checked fields; field problems become alert lines instead
// of errors. Can also fill a TXT rendering from a line layout.
// Owns its options, output texts and lists. One thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nfe_component/xml/exceptions.h"
#include "nfe_component/xml/formato_campo.h"
#include "nfe_component/xml/valor_campo.h"

namespace nfe {

class TGeradorOpcoes {
 public:
  char DecimalChar() const { return decimalChar_; }
  void SetDecimalChar(char value) { decimalChar_ = value; }
  // Check and alert only; write nothing.
  bool SomenteValidar() const { return somenteValidar_; }
  void SetSomenteValidar(bool value) { somenteValidar_ = value; }
  // Each group or field on its own line, indented.
  bool IdentarXML() const { return identarXML_; }
  void SetIdentarXML(bool value) { identarXML_ = value; }
  bool RetirarEspacos() const { return retirarEspacos_; }
  void SetRetirarEspacos(bool value) { retirarEspacos_ = value; }
  bool RetirarAcentos() const { return retirarAcentos_; }
  void SetRetirarAcentos(bool value) { retirarAcentos_ = value; }
  // Current indentation depth.
  int NivelAtual() const { return nivelAtual_; }
  void SetNivelAtual(int value) { nivelAtual_ = value; }
  int TamanhoIdentacao() const { return tamanhoIdentacao_; }
  void SetTamanhoIdentacao(int value) { tamanhoIdentacao_ = value; }
  // A decimal value without fraction is written as an integer.
  bool SuprimirDecimais() const { return suprimirDecimais_; }
  void SetSuprimirDecimais(bool value) { suprimirDecimais_ = value; }
  // An empty required element as "<tag/>" rather than "<tag></tag>".
  bool TagVaziaNoFormatoResumido() const { return tagVaziaNoFormatoResumido_; }
  void SetTagVaziaNoFormatoResumido(bool value) { tagVaziaNoFormatoResumido_ = value; }
  const std::string& FormatoAlerta() const { return formatoAlerta_; }
  void SetFormatoAlerta(std::string value) { formatoAlerta_ = std::move(value); }
  // What replaces a line break in filtered text (empty deletes line breaks).
  const std::string& QuebraLinha() const { return quebraLinha_; }
  void SetQuebraLinha(std::string value) { quebraLinha_ = std::move(value); }

 private:
  char decimalChar_ = '.';
  bool somenteValidar_ = false;
  bool identarXML_ = false;
  bool retirarEspacos_ = true;
  bool retirarAcentos_ = true;
  int nivelAtual_ = 0;
  int tamanhoIdentacao_ = 3;
  bool suprimirDecimais_ = false;
  bool tagVaziaNoFormatoResumido_ = true;
  std::string formatoAlerta_ = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  std::string quebraLinha_;
};

class TGerador {
 public:
  TGerador() = default;

  // The XML written so far; the caller clears it before a new document.
  const std::string& ArquivoFormatoXML() const { return arquivoFormatoXML_; }
  void SetArquivoFormatoXML(std::string value) { arquivoFormatoXML_ = std::move(value); }
  // The TXT rendering written so far (only with a TXT layout).
  const std::string& ArquivoFormatoTXT() const { return arquivoFormatoTXT_; }
  void SetArquivoFormatoTXT(std::string value) { arquivoFormatoTXT_ = std::move(value); }
  // TXT layout lines; empty means no TXT rendering.
  std::vector<std::string>& LayoutArquivoTXT() { return layoutArquivoTXT_; }
  const std::vector<std::string>& LayoutArquivoTXT() const { return layoutArquivoTXT_; }
  // One line per alert, in the order raised; never cleared by the generator.
  std::vector<std::string>& ListaDeAlertas() { return listaDeAlertas_; }
  const std::vector<std::string>& ListaDeAlertas() const { return listaDeAlertas_; }
  // Path of open groups ("<NFe><infNFe ...>..."), used in alerts as %TAGNIVEL%.
  const std::string& CaminhoTags() const { return caminhoTags_; }
  void SetCaminhoTags(std::string value) { caminhoTags_ = std::move(value); }
  // Upper-cased ID of the group being written: set by opening a group, and
  // back to the enclosing group's ID when that group closes, so the fields a
  // group writes after a sub-group still reach its TXT record.
  const std::string& IDNivel() const { return idNivel_; }
  TGeradorOpcoes& Opcoes() { return opcoes_; }
  const TGeradorOpcoes& Opcoes() const { return opcoes_; }
  // Put in front of every tag name written (namespace prefix with its colon).
  const std::string& Prefixo() const { return prefixo_; }
  void SetPrefixo(std::string value) { prefixo_ = std::move(value); }
  // "|"-separated tag-text prefixes kept out of CaminhoTags ("|a|b|").
  const std::string& TagsForaDoCaminho() const { return tagsForaDoCaminho_; }
  void SetTagsForaDoCaminho(std::string value) { tagsForaDoCaminho_ = std::move(value); }
  // "|"-separated tag-text prefixes written one indentation level less.
  const std::string& TagsIdentacaoReduzida() const { return tagsIdentacaoReduzida_; }
  void SetTagsIdentacaoReduzida(std::string value) { tagsIdentacaoReduzida_ = std::move(value); }

  // Starts a new document: the written texts, the alert list, the tag path,
  // the last group ID and the indentation level are cleared (options, layout
  // and tag lists are kept). A generator that writes document after document
  // calls it first, so nothing of an earlier write is carried along.
  void IniciarDocumento();

  // Opens a group ("infNFe versao=\"4.00\" Id=\"...\""), closes one ("/infNFe")
  // or writes a self-closed element (TAG ending in "/"). ID is the layout's
  // field identifier of the group.
  void GerarGrupo(std::string_view TAG, std::string_view ID = {}, bool Identar = true);

  // One field element. Ocorrencia: 1 required, 0 optional, negative skips the
  // field. Atributo: "name=\"value\"" written after the tag name. Problems
  // (empty required, too short, too long, not digits) become alerts; the
  // element is still written.
  // Throws: EConvertError from the date and time kinds for a value that is
  // not a date.
  void GerarCampo(TpcnFormatoCampo kind, std::string_view ID, std::string_view TAG, int Min,
                  int Max, int Ocorrencia, const ValorCampo& Valor,
                  std::string_view Descricao = {}, bool ParseTexto = true,
                  std::string_view Atributo = {});

  // A CNPJ or a CPF element chosen by the number of digits of `valor`.
  void GerarCampoCNPJCPF(std::string_view IDdoCNPJ, std::string_view IDdoCPF,
                         std::string_view valor, bool Ocorrencia = true,
                         bool PreencherZeros = true);

  // The CNPJ element of a party that may be foreign (codigoPais 1058 = Brazil).
  void GerarCampoCNPJ(std::string_view ID, std::string_view valor, int codigoPais,
                      bool Ocorrencia = true);

  // Adds FormatoAlerta filled in with the given values (nothing when Alerta is
  // blank).
  void AdicionarAlerta(std::string_view ID, std::string_view TAG, std::string_view Descricao,
                       std::string_view Alerta);

  // Appends a pre-built fragment to ArquivoFormatoXML unchanged.
  void GerarTexto(std::string_view texto);

  // Writes ArquivoFormatoXML (fgXML) or ArquivoFormatoTXT (fgTXT) followed by
  // CR LF as the whole content of the file. Returns true.
  // Throws: platform::FileError when the file cannot be written.
  bool SalvarArquivo(const std::string& path, TpcnFormatoGravacao format = fgXML);

  // Finishes ArquivoFormatoTXT after the last group (no-op without a layout).
  void ConcluirTXT(std::string_view Id);

  // Where a document's writing stands: what was written, the alerts raised,
  // the open groups. Taken with Marcar, given back with VoltarA, which drops
  // everything written and raised since, so a document's end can be written
  // again after values it depends on were filled in. Only for documents
  // written without a TXT layout (the TXT is reworked at the end).
  struct Marca {
    size_t tamanhoXML = 0;
    size_t alertas = 0;
    std::string caminhoTags;
    std::string idNivel;
    std::vector<std::string> idsAbertos;
    int nivel = 0;
  };
  Marca Marcar() const;
  void VoltarA(const Marca& marca);

  // True for 1899-12-30, the date that stands for "no date".
  static bool DataVazia(int year, int month, int day);

 private:
  void PreencherTXT(std::string_view nome, std::string_view valor);
  std::string Identacao() const;

  std::string arquivoFormatoXML_;
  std::string arquivoFormatoTXT_;
  std::vector<std::string> layoutArquivoTXT_;
  std::vector<std::string> listaDeAlertas_;
  std::string caminhoTags_;
  std::string idNivel_;
  // IDs current when each open group was opened, innermost last.
  std::vector<std::string> idsAbertos_;
  TGeradorOpcoes opcoes_;
  std::string prefixo_;
  std::string tagsForaDoCaminho_;
  std::string tagsIdentacaoReduzida_;
};

}  // namespace nfe
