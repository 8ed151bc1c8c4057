// TLeitor: reads values out of an XML text by plain text search, without a
// parse tree: cuts one group occurrence per nesting level, then finds tags and
// attributes inside the current group and converts them by field kind.
// Every text it is given is read as a parser reads it: comments, processing
// instructions and a DTD are no part of it and a CDATA section is its text
// (TextoSoDeElementos), so an element written inside a comment is never
// found, and the whitespace XML allows inside tags ("</xNome >",
// "<det\n nItem = '1'>") is written in one form (EspacosPadronizados), so
// such a tag is found as its plain form is. Owns its texts unless told to view the caller's. One thread at a time.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "nfe_component/xml/formato_campo.h"
#include "nfe_component/xml/marcas_grupo.h"
#include "nfe_component/xml/valor_campo.h"

namespace nfe {

class TLeitor {
 public:
  static constexpr int kNiveis = 11;

  TLeitor() = default;

  // The whole text being read: the text given to SetArquivo, or the part
  // of it (or the other text) LerTrecho/VerTrecho put in its place; without
  // comments, processing instructions and DTD, with CDATA as escaped text
  // and tags in the reader's whitespace form, when the text given needed
  // it (else the text itself).
  std::string_view Arquivo() const { return base_; }
  void SetArquivo(std::string value);
  // Reads `trecho` in place of the text given to SetArquivo, which is kept;
  // LerTrecho owns its copy, VerTrecho views text the caller keeps alive
  // (it may be part of the owned text) while it is read, or owns a copy
  // when the text must be read without its comments first or its tags
  // need the reader's whitespace form.
  void LerTrecho(std::string value);
  void VerTrecho(std::string_view trecho);
  // Back to the text given to SetArquivo.
  void VoltarAoArquivo() { base_ = arquivo_; }
  // The current group: the text cut by the last ExtrairGrupo.
  std::string_view Grupo() const { return grupo_; }
  void SetGrupo(std::string value);
  // The group becomes a view of text the caller keeps alive while it is read
  // (or a copy, as VerTrecho).
  void VerGrupo(std::string_view grupo);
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
  // gives "", 0 or the empty date. The content is the element's text as a
  // signature's canonical form sees it: the reader's texts hold no comments
  // or processing instructions, and a CDATA section reads as its text
  // (fcDigitos gives it with the escapes it was written into).
  // Throws: platform::Error "Tag <TAG> com conteúdo inválido. ..." for a
  // kind the reader does not read; EConvertError for a malformed date/time,
  // for decimal content that is not a number, and for fcInteiro64 digits
  // that do not fit 64 bits (fcInteiro gives 0 for digits beyond 32 bits).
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
    if (Dentro(grupo_, dono)) MudarGrupo({});
  }
  static bool Dentro(std::string_view parte, std::string_view todo) {
    return !parte.empty() && parte.data() >= todo.data() && parte.data() + parte.size() <= todo.data() + todo.size();
  }
  // Whether `texto` lies in a text this reader owns, all of which were read
  // without comments when they were given.
  bool TextoProprio(std::string_view texto) const;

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
