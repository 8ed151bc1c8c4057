// TLeitor: reads values out of an XML text by plain text search, without a
// parse tree: cuts one group occurrence per nesting level, then finds tags and
// attributes inside the current group and converts them by field kind.
// Owns its texts unless told to view the caller's. One thread at a time.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "nfe_component/xml/formato_campo.h"
#include "nfe_component/xml/marcas_grupo.h"
#include "nfe_component/xml/valor_campo.h"

namespace nfe {

// The value of an element's content `bruto` as the concatenation of its text
// nodes, as the canonical form a signature covers sees it: comments and
// processing instructions dropped, child markup kept as written, CDATA
// sections taken as their literal text with `abrirCdata` (else kept as
// written, as plain text). Entity references of the text parts are decoded
// with `decodificar`. An unterminated construct stays as written.
std::string TextoDosNos(std::string_view bruto, bool decodificar, bool abrirCdata);

class TLeitor {
 public:
  static constexpr int kNiveis = 11;

  TLeitor() = default;

  // The whole text being read: the text given to SetArquivo, or the part
  // of it (or the other text) LerTrecho/VerTrecho put in its place.
  std::string_view Arquivo() const { return base_; }
  void SetArquivo(std::string value) {
    SoltarGrupoDe(arquivo_);
    arquivo_ = std::move(value);
    base_ = arquivo_;
  }
  // Reads `trecho` in place of the text given to SetArquivo, which is kept;
  // LerTrecho owns its copy, VerTrecho views text the caller keeps alive
  // (it may be part of the owned text) while it is read.
  void LerTrecho(std::string value) {
    SoltarGrupoDe(trecho_);
    trecho_ = std::move(value);
    base_ = trecho_;
  }
  void VerTrecho(std::string_view trecho) { base_ = trecho; }
  // Back to the text given to SetArquivo.
  void VoltarAoArquivo() { base_ = arquivo_; }
  // The current group: the text cut by the last ExtrairGrupo.
  std::string_view Grupo() const { return grupo_; }
  void SetGrupo(std::string value) {
    grupoProprio_ = std::move(value);
    MudarGrupo(grupoProprio_);
  }
  // The group becomes a view of text the caller keeps alive while it is read.
  void VerGrupo(std::string_view grupo) { MudarGrupo(grupo); }
  // Cut text of nesting level 0..10 (entry 0 is Arquivo).
  std::string_view Nivel(int nivel) const;

  // Arquivo becomes the file's lines, each ended by CR LF. Returns true.
  // Throws: platform::FileError when the file cannot be read.
  bool CarregarArquivo(const std::string& path);

  // The text of the item-th TagInicio ... TagFim group inside the text of
  // level nivel-1, from "<TagInicio" through "</TagFim>"; it also becomes
  // level nivel and Grupo. Empty when absent (Grupo empty, level unchanged).
  // Requires: 1 <= nivel <= 10 (std::out_of_range otherwise).
  std::string ExtrairGrupo(int nivel, std::string_view TagInicio, std::string_view TagFim = {},
                           int item = 1);
  // As ExtrairGrupo, saying only whether the group was found: the cut text
  // is then in Grupo and level nivel, without a copy handed back.
  bool CortarGrupo(int nivel, std::string_view TagInicio, std::string_view TagFim = {}, int item = 1);

  // The content of the first TAG element of Grupo (tag name compared without
  // letter case), converted by kind: texts, integers from the digits, dates
  // and times (day counts), decimals (exact), ...; a missing or empty tag
  // gives "", 0 or the empty date. The content is the concatenation of the
  // element's text nodes, as a signature's canonical form sees it: comments
  // and processing instructions are dropped (TextoDosNos); CDATA sections
  // give their text for the number and date kinds and stay as written for
  // fcTexto and fcDigitos.
  // Throws: platform::Error "Tag <TAG> com conteúdo inválido. ..." for a
  // kind the reader does not read; EConvertError for a malformed date/time
  // and for decimal content that is not a number.
  ValorCampo LerCampo(TpcnFormatoCampo kind, std::string_view TAG,
                      std::string_view TAGparada = {});

  // The text of CNPJ, or of CPF when CNPJ is blank.
  std::string LerCNPJCPF(std::string_view TAGparada = {});

  // The value of attribute Atributo inside Grupo (the first one at or after
  // Tag when Tag is given), decoded; empty when not found.
  std::string LerAtributo(std::string_view Atributo, std::string_view Tag = {});

  // 1-based position of the last occurrence of pattern in text; 0 when none.
  static size_t UltimaPosicao(std::string_view pattern, std::string_view text);
  // 1-based position at or after offset of name (when it ends in "="), else of
  // name + "=", else of name + " "; 0 when none.
  static size_t PosAtributo(std::string_view name, std::string_view text, size_t offset);

 private:
  void MudarGrupo(std::string_view grupo) {
    grupo_ = grupo;
    marcasEmDia_ = false;
    leiturasNoGrupo_ = 0;
  }
  // A group viewing `dono` is emptied before `dono` is replaced.
  void SoltarGrupoDe(const std::string& dono) {
    if (!grupo_.empty() && grupo_.data() >= dono.data() && grupo_.data() < dono.data() + dono.size())
      MudarGrupo({});
  }

  // Texts are read through views, so a large text is never copied to be
  // read in part or as a group; the strings below own what is viewed.
  std::string arquivo_;
  std::string trecho_;
  std::string_view base_;
  std::string grupoProprio_;
  std::string_view grupo_;
  std::array<std::string, kNiveis> niveis_;
  MarcasGrupo marcas_;  // of grupo_, when marcasEmDia_
  bool marcasEmDia_ = false;
  int leiturasNoGrupo_ = 0;  // fields read from grupo_ so far
};

}  // namespace nfe
