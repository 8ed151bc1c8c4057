// Receipt polling of an asynchronous batch (consReciNFe / retConsReciNFe):
// TConsReciDFe writes the request, TRetConsReciDFe reads the answer with one
// protocol per note, TNFeRetRecepcao asks again while the batch is still
// being processed (105), waiting between attempts, and then writes each
// note's protocol and nfeProc. Owned by TWebServices; one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nfe_component/model/fiscal_object_list.h"
#include "nfe_component/webservices/nfe_webservice.h"
#include "nfe_component/xml/gerador.h"
#include "nfe_component/xml/leitor.h"

namespace nfe {

class TNotasFiscais;

// The request consReciNFe, written field by field by its generator (the
// text ends in Gerador.ArquivoFormatoXML).
class TConsReciDFe {
 public:
  // `atributos`: the namespace attribute text of the start tag; `sufixo`
  // completes the element name ("NFe").
  TConsReciDFe(std::string versao, std::string atributos, std::string sufixo)
      : Versao(std::move(versao)), Atributos(std::move(atributos)), Sufixo(std::move(sufixo)) {}

  TGerador Gerador;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  std::string nRec;
  std::string Versao;
  std::string Atributos;
  std::string Sufixo;
  // True when no field broke its rules (a receipt that is not 15 digits
  // leaves an alert; the request is written all the same).
  bool GerarXML();
};

// One note's protocol in a receipt answer. XMLprotDFe is the whole protNFe
// element exactly as the answer wrote it.
struct TProtDFeCollectionItem {
  std::string Id;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string chDFe;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  std::string digVal;
  int cStat = 0;
  std::string xMotivo;
  std::string XMLprotDFe;
  int cMsg = 0;
  std::string xMsg;
};

class TProtDFeCollection : public TFiscalObjectList<TProtDFeCollectionItem> {
 public:
  // Appends an empty item and returns it.
  TProtDFeCollectionItem& New() { return Add(); }
};

// The answer to a receipt query (retConsReciNFe), read with the tag reader:
// the caller puts the text into Leitor (SetArquivo) and calls LerXml. One
// object per answer: a read never clears the protocols, it appends them.
class TRetConsReciDFe {
 public:
  // `tagGrupo` completes the tag names: "retConsReci", "prot" and "ch" + "NFe".
  explicit TRetConsReciDFe(std::string tagGrupo = "NFe") : TagGrupo(std::move(tagGrupo)) {}
  TRetConsReciDFe(const TRetConsReciDFe&) = delete;
  TRetConsReciDFe& operator=(const TRetConsReciDFe&) = delete;

  TLeitor Leitor;
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  std::string nRec;
  int cStat = 0;
  std::string xMotivo;
  int cUF = 0;
  int cMsg = 0;
  std::string xMsg;
  // Read only when cStat is 104, in answer order.
  TProtDFeCollection ProtDFe;
  std::string TagGrupo;

  // False when the text holds no retConsReci group or a field cannot be
  // read (what was read before stays); never throws.
  bool LerXml();
};

class TNFeRetRecepcao : public TNFeWebService {
 public:
  TNFeRetRecepcao(TFiscalNFe& componente, TNotasFiscais& notas);
  std::string NomeClasse() const override { return "TNFeRetRecepcao"; }
  void Limpar() override;
  // Polls: waits AguardarConsultaRet, then asks while the answer is 105, at
  // most Tentativas more times, IntervaloTentativas (at least 1000 ms) apart.
  // True when the final answer is 104 and at least one loaded note was
  // confirmed; Mensagem lists the notes that were not.
  bool ExecutarServico() override;

  std::string Recibo;
  std::string versao;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  std::string verAplic;
  int cStat = 0;
  int cUF = 0;
  std::string xMotivo;
  int cMsg = 0;
  std::string xMsg;
  std::string nProt;
  std::string chNFe;

  // The last answer with its protocols, one per note, in answer order.
  const TRetConsReciDFe& Resposta() const { return *ultima_; }

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  void EncerrarServico() override;
  std::string TextoLog() const override;
  std::string PrefixoArquivo() override { return NomeArquivoSeguro(Recibo); }

 private:
  bool DistribuirProtocolos();
  TNotasFiscais& notas_;
  TpcnVersaoDF versaoLote_ = ve400;
  std::vector<std::string> chavesGravadas_;

 protected:
  // A new reader for every answer and every clearing.
  std::unique_ptr<TRetConsReciDFe> ultima_ = std::make_unique<TRetConsReciDFe>();
};

// The one-shot query of a receipt: exposes the answer, changes no note.
class TNFeRecibo : public TNFeRetRecepcao {
 public:
  TNFeRecibo(TFiscalNFe& componente, TNotasFiscais& notas);
  std::string NomeClasse() const override { return "TNFeRecibo"; }
  void Limpar() override;
  // One call; true when the batch was processed (104).
  bool ExecutarServico() override { return TDFeWebService::ExecutarServico(); }

 protected:
  bool TratarResposta() override;
  void EncerrarServico() override { TNFeWebService::EncerrarServico(); }
  std::string PrefixoArquivo() override { return TDFeWebService::PrefixoArquivo(); }
  std::string TextoLog() const override;
};

}  // namespace nfe
