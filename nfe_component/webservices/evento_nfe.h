// The event batch of NF-e (envEvento): TEventoNFe keeps the events and writes
// the message through the DOM writer (typed, size-checked fields; problems
// become alerts). Detail groups are written for the NF-e event kinds
// (correction letter, cancellation, cancellation by substitution, EPEC,
// extension requests and their cancellation, delivery proof, interested
// party, delivery failure, financial reconciliation, recipient
// manifestations); other kinds get an infEvento without detEvento. The
// date-times carry the offset of the component's time-zone setting, given
// per instance. One thread at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/codes/conversao_nfe.h"
#include "nfe_component/component/configuracoes.h"
#include "nfe_component/model/currency.h"
#include "nfe_component/xml/fiscal_xml_writer.h"
#include "nfe_component/xml/signature.h"
#include "platform/core/date_time.h"

namespace nfe {

// The correction letter's condition of use (stored by xCondUso for an empty text).
extern const char* const kCondicaoUsoCCe;

struct TDestinatario {
  std::string UF;
  std::string CNPJCPF;
  std::string idEstrangeiro;
  std::string IE;
};

struct TitemPedidoCollectionItem {
  Currency qtdeItem;
  int numItem = 0;
};

struct TdetPagCollectionItem {
  std::string indPag;  // "0", "1" or "" (not written)
  std::string tPag;
  std::string xPag;
  Currency vPag;
  platform::TDateTime dPag = 0;
  std::string CNPJPag, UFPag, CNPJIF, tBand, cAut, CNPJReceb, UFReceb;
};

class TDetEvento {
 public:
  std::string descEvento;
  std::string xCorrecao;
  const std::string& xCondUso() const { return xCondUso_; }
  // An empty text stores the correction letter's condition of use.
  void SetxCondUso(const std::string& valor) { xCondUso_ = valor.empty() ? kCondicaoUsoCCe : valor; }
  std::string nProt;
  std::string xJust;
  int cOrgaoAutor = 0;
  TpcnTipoAutor tpAutor{};
  std::string verAplic;
  platform::TDateTime dhEmi = 0;
  TpcnTipoNFe tpNF = tnSaida;
  std::string IE;
  TDestinatario dest;
  Currency vNF;
  Currency vICMS;
  Currency vST;
  std::vector<TitemPedidoCollectionItem> itemPedido;
  std::string idPedidoCancelado;
  std::string chNFeRef;
  platform::TDateTime dhEntrega = 0;
  std::string nDoc;
  std::string xNome;
  double latGPS = 0;
  double longGPS = 0;
  std::string hashComprovante;
  platform::TDateTime dhHashComprovante = 0;
  std::string nProtEvento;
  std::vector<std::string> autXML;  // CNPJ or CPF of each authorised party
  TpcnAutorizacao tpAutorizacao = auNenhum;
  platform::TDateTime dhTentativaEntrega = 0;
  int nTentativa = 0;
  TpcnTipoMotivo tpMotivo = tmNaoRecebido;
  std::string xJustMotivo;
  std::string hashTentativaEntrega;
  platform::TDateTime dhHashTentativaEntrega = 0;
  std::string UF;  // state whose offset the delivery-failure date-times use
  std::vector<TdetPagCollectionItem> detPag;

 private:
  std::string xCondUso_;
};

class TInfEvento {
 public:
  std::string Id;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  std::string CNPJ;
  int cOrgao = 0;
  std::string chNFe;
  platform::TDateTime dhEvento = 0;
  TpcnTpEvento tpEvento = teNaoMapeado;
  int nSeqEvento = 0;
  std::string versaoEvento;
  TDetEvento detEvento;

  // cOrgao, or the state code of the key when it is 0.
  int cOrgaoEfetivo() const;
  // The six-digit code of tpEvento; "" when unmapped.
  std::string TipoEvento() const;
  // The descEvento text of tpEvento; "" for kinds without one.
  std::string DescEvento() const;
};

// The authority's result of one event (filled by the event service).
class TRetInfEvento {
 public:
  std::string Id;
  std::string NomeArquivo;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo;
  std::string chNFe;
  TpcnTpEvento tpEvento = teNaoMapeado;
  std::string xEvento;
  int nSeqEvento = 0;
  std::string CNPJDest;
  std::string emailDest;
  int cOrgaoAutor = 0;
  platform::TDateTime dhRegEvento = 0;
  std::string nProt;
  std::vector<std::string> chNFePend;  // keys of the notes still pending for this event
  std::string XML;
};

struct TInfEventoCollectionItem {
  TInfEvento InfEvento;
  TSignature signature;
  TRetInfEvento RetInfEvento;
};

class TEventoNFe : public TFiscalXmlWriter {
 public:
  TEventoNFe() = default;

  int64_t idLote = 0;
  std::string Versao;
  std::string XML;
  std::vector<std::unique_ptr<TInfEventoCollectionItem>> Evento;
  // Offsets of the date-times (the component's setting; default: the state's zone).
  TTimeZoneConf FusoHorario;

  TInfEventoCollectionItem& New();
  // Writes XML (line breaks removed). Always true; problems go to the alerts.
  bool GerarXml() override;

 protected:
  std::unique_ptr<TFiscalXmlWriterOptions> CreateOptions() override;

 private:
  std::unique_ptr<TFiscalXmlNode> GerarInfEvento(TInfEvento& inf);
  void GerarDetalhe(const TInfEvento& inf, TFiscalXmlNode& det);
  std::unique_ptr<TFiscalXmlNode> GerarDocumento(const std::string& idCnpj, const std::string& idCpf,
                                                 const std::string& documento);
  std::string DataHoraComFuso(platform::TDateTime valor, int cUF) const;
};

}  // namespace nfe
