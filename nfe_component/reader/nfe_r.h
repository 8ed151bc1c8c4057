// TNFeR: fills a TNFe from the XML text of one NF-e or NFC-e (bare, or wrapped
// in an nfeProc with its protocol), layouts 2.00 to 4.00, by cutting groups and
// fields out of the text with the tag reader. Owns its TLeitor; the document is
// the caller's and must outlive the reader. One thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nfe_component/model/nfe.h"
#include "nfe_component/reader/indice_tags.h"
#include "nfe_component/xml/leitor.h"

namespace nfe {

class TNFeR {
 public:
  // Binds the reader to `nfe` (not owned).
  explicit TNFeR(TNFe& nfe);
  TNFeR(const TNFeR&) = delete;
  TNFeR& operator=(const TNFeR&) = delete;

  TLeitor& Leitor() { return leitor_; }
  TNFe& NFe() { return nfe_; }

  // Reads Leitor().Arquivo() into NFe(); the caller puts the text there first.
  // Elements are found as a parser finds them: one written inside a comment,
  // a processing instruction or a CDATA section is no element (TLeitor reads
  // the text without them). Reading never resets the document: fields of
  // groups present in the text are overwritten, everything else keeps its
  // value. Leitor().Arquivo() holds the given text again once the items are
  // read.
  // Returns true whenever it returns.
  // Throws (the document stays filled up to the failing field):
  //   platform::Error "Não encontrei o atributo: Id" / "...: versao";
  //   EConvertError for an item number that is not an integer, for a
  //     malformed date or time, and for a number too large for its field
  //     ("'<text>' is not a valid floating point value", or "... integer
  //     value" for the 64-bit counts qVol and qSelo);
  //   EVariantTypeCastError (reader/conversao_estrita.h) for a retTransp
  //     cMunFG or a forDia dia that is not an integer;
  //   EFiscalException "Valor string inválido para TtpGuia: <code>";
  //   EFiscalNFeException when an item's own text cannot be cut out.
  bool LerXml();

 private:
  // Field kinds of the tag reader, read from the current group.
  std::string T(std::string_view tag);   // text, entities decoded
  std::string R(std::string_view tag);   // text exactly as written
  int I(std::string_view tag);           // the digits as an integer
  int64_t I64(std::string_view tag);     // the same in 64 bits; wider digits are refused
  platform::TDateTime D(std::string_view tag);
  platform::TDateTime DH(std::string_view tag);
  platform::TDateTime H(std::string_view tag);
  Currency N(std::string_view tag);      // decimal rounded to four places
  double Real(std::string_view tag);     // decimal with every place kept
  std::string CNPJCPF();
  // A code: the text looked up in the field's table; an unknown code gives
  // the table's first member (the ok flag is not an error here).
  template <typename E>
  E C(std::string_view tag, E (*conversao)(bool&, std::string_view)) {
    bool ok = false;
    return conversao(ok, T(tag));
  }

  bool Desde300() const { return nfe_.infNFe.versao >= 3.0; }
  bool Desde400() const { return nfe_.infNFe.versao >= 4.0; }
  bool Grupo(int nivel, std::string_view tag, int ocorrencia = 1);
  // True when the indexed text has no closing tag for the field, so the tag
  // reader would read it empty.
  bool CampoAusente(std::string_view tag) const {
    return indiceAtivo_ != nullptr && !indiceAtivo_->TemFechamento(tag);
  }

  void LerIdentificacao();
  void LerIde();
  void LerNFref();
  void LerEmit();
  void LerAvulsa();
  void LerDest();
  void LerRetirada();
  void LerEntrega();
  void LerAutXML();
  template <typename Endereco>
  void LerEndereco(Endereco& endereco);
  template <typename Local>
  void LerLocal(Local& local);

  // Reads the items of `texto`; Leitor().Arquivo() is then the last item's
  // text (the caller puts the whole text back).
  void LerItens(std::string_view texto);
  void LerItem(TDetCollectionItem& item);
  bool LerProduto(TDetCollectionItem& item);  // true when the item has a prod
  void LerListasProduto(TProd& prod, bool temProd);
  void LerComb(TComb& comb);
  void LerImposto(TDetCollectionItem& item);
  void LerICMS(TICMS& icms);
  void LerIPI(TIPI& ipi);

  bool CaudaLeComoOTodo(std::string_view texto, size_t inicioCauda) const;
  void LerTotal();
  void LerTransp();
  void LerCobr();
  void LerPag();
  void LerInfIntermed();
  void LerInfAdic();
  void LerExporta();
  void LerCompra();
  void LerCana();
  void LerInfRespTec();
  void LerAssinatura();
  void LerInfNFeSupl();
  void LerAgropecuario();
  void LerProtNFe();

  TLeitor leitor_;
  TNFe& nfe_;
  char aspas_ = '"';  // quote of the nItem attributes: the one versao uses
  // Tags of the whole text and of the item being read: lookups of the many
  // groups and fields a note does not carry skip the search, and the groups
  // after the items are read from the text's tail when that gives the same.
  IndiceTags indiceTexto_;
  IndiceTags indiceItem_;
  const IndiceTags* indiceAtivo_ = nullptr;
};

}  // namespace nfe
