// TNFeW: writes one TNFe document as NF-e/NFC-e XML (layouts 2.00 to 4.00,
// models 55 and 65) through the string-template generator TGerador. Rule
// violations never stop the writing: they become lines of the generator's
// alert list. The writer does not own the document, changes a few of its
// fields while writing (key, cDV, cNF, Signature.URI, ...), and belongs to
// one thread together with its document.
#pragma once

#include <optional>
#include <string>

#include "nfe_component/model/nfe.h"
#include "nfe_component/model/state_time_zones.h"
#include "nfe_component/writer/writer_deps.h"

namespace nfe {

// The writer's warning for a field whose content fails its check.
inline constexpr const char* kConteudoInvalido = "Conteúdo inválido";

class TNFeW {
 public:
  // The writer's own options (distinct from the generator's options class).
  class TGeradorOpcoes {
   public:
    bool GerarTagIPIparaNaoTributado() const { return true; }
    bool GerarTXTSimultaneamente() const { return gerarTXTSimultaneamente_; }
    void SetGerarTXTSimultaneamente(bool v) { gerarTXTSimultaneamente_ = v; }
    bool NormatizarMunicipios() const { return normatizarMunicipios_; }
    void SetNormatizarMunicipios(bool v) { normatizarMunicipios_ = v; }
    TpcnTagAssinatura GerarTagAssinatura() const { return gerarTagAssinatura_; }
    void SetGerarTagAssinatura(TpcnTagAssinatura v) { gerarTagAssinatura_ = v; }
    const std::string& PathArquivoMunicipios() const { return pathArquivoMunicipios_; }
    void SetPathArquivoMunicipios(std::string v) { pathArquivoMunicipios_ = std::move(v); }
    bool CamposFatObrigatorios() const { return camposFatObrigatorios_; }
    void SetCamposFatObrigatorios(bool v) { camposFatObrigatorios_ = v; }
    TForcarGeracaoTag ForcarGerarTagRejeicao938() const { return forcar938_; }
    void SetForcarGerarTagRejeicao938(TForcarGeracaoTag v) { forcar938_ = v; }
    TForcarGeracaoTag ForcarGerarTagRejeicao906() const { return forcar906_; }
    void SetForcarGerarTagRejeicao906(TForcarGeracaoTag v) { forcar906_ = v; }

   private:
    bool gerarTXTSimultaneamente_ = false;
    bool normatizarMunicipios_ = false;
    TpcnTagAssinatura gerarTagAssinatura_ = TpcnTagAssinatura::taSomenteSeAssinada;
    std::string pathArquivoMunicipios_;
    bool camposFatObrigatorios_ = true;
    TForcarGeracaoTag forcar938_ = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag forcar906_ = TForcarGeracaoTag::fgtNunca;
  };

  // Keeps `nfe` (not owned; must outlive the writer).
  explicit TNFeW(TNFe& nfe);
  TNFeW(const TNFeW&) = delete;
  TNFeW& operator=(const TNFeW&) = delete;

  // Writes the whole document into Gerador().ArquivoFormatoXML, starting from
  // empty output and an empty alert list. Returns true when no alert was
  // raised; the XML is produced in either case.
  // Throws: only what the municipality lookup raises (NormatizarMunicipios)
  // or a tzdata file that cannot be read.
  bool GerarXml();
  // Writes again only what follows infNFe (infNFeSupl, the signature, the
  // protocol), keeping the infNFe the last GerarXml wrote: for values filled
  // in from the signature of that text, which covers infNFe alone. The note's
  // infNFe must not have changed since; a full GerarXml when there was none.
  bool GerarXmlAposInfNFe();

  TGerador& Gerador() { return gerador_; }
  TNFe& NFe() { return nfe_; }
  TGeradorOpcoes& Opcoes() { return opcoes_; }
  int IdCSRT() const { return idCSRT_; }
  void SetIdCSRT(int v) { idCSRT_ = v; }
  const std::string& CSRT() const { return csrt_; }
  void SetCSRT(std::string v) { csrt_ = std::move(v); }
  // Carried for callers; the writer reads version, model, environment and
  // emission type from the document itself.
  TpcnVersaoDF VersaoDF() const { return versaoDF_; }
  void SetVersaoDF(TpcnVersaoDF v) { versaoDF_ = v; }
  TpcnModeloDF ModeloDF() const { return modeloDF_; }
  void SetModeloDF(TpcnModeloDF v) { modeloDF_ = v; }
  TpcnTipoAmbiente tpAmb() const { return tpAmb_; }
  void SettpAmb(TpcnTipoAmbiente v) { tpAmb_ = v; }
  TpcnTipoEmissao tpEmis() const { return tpEmis_; }
  void SettpEmis(TpcnTipoEmissao v) { tpEmis_ = v; }

  // The state -> tzdata zone table used for date-times with offset; its
  // SetOverride replaces the issuing state's zone (tests).
  StateTimeZones& FusosHorarios() { return zones_; }

 private:
  // Frame (document envelope).
  bool GerarAposInfNFe();
  void GerarInfNFe();
  void GerarInfNFeSupl();
  void GerarSignature();
  void GerarProtNFe();
  // Identification and parties.
  void GerarIde();
  void GerarNFref();
  void GerarRefNFe(int i);
  void GerarRefNF(int i);
  void GerarRefNFP(int i);
  void GerarRefCTe(int i);
  void GerarRefECF(int i);
  void GerarEmit();
  void GerarEnderEmit();
  void GerarAvulsa();
  void GerarDest();
  void GerarEnderDest();
  void GerarRetirada();
  void GerarEntrega();
  void GerarAutXML();
  void GerarAgropecuario();
  struct IdsLocal;
  template <typename L>
  void GerarLocal(const L& local, const IdsLocal& ids, int cMun, const std::string& xMun,
                  const std::string& uf);
  void AjustarMunicipioUF(int& cMun, std::string& xMun, std::string& UF, int cPais);
  // Items.
  void GerarDet();
  void GerarProd(int i);
  void GerarNVE(int i);
  void ConferirGTIN(const char* id, const char* tag, const char* desc, const std::string& codigo);
  void GerarGCred(int i);
  void GerarDI(int i);
  void GerarAdi(int i, int j);
  void GerarDetExport(int i);
  void GerarRastro(int i);
  void GerarVeicProd(int i);
  void GerarMed(int i);
  void GerarArma(int i);
  void GerarComb(int i);
  void GerarCIDE(int i);
  void GerarEncerrante(int i);
  void GerarOrigComb(int i);
  void GerarICMSComb(int i);
  void GerarICMSInter(int i);
  void GerarICMSCons(int i);
  void GerarImposto(int i);
  void GerarICMS(int i);
  void GerarIPI(int i);
  void GerarII(int i);
  void GerarPIS(int i);
  void GerarPISST(int i);
  void GerarCOFINS(int i);
  void GerarCOFINSST(int i);
  void GerarISSQN(int i);
  void GerarICMSUFDest(int i);
  void GerarImpostoDevol(int i);
  void GerarObsItem(int i);
  // Totals, transport, billing, payment and closing groups.
  void GerarTotal();
  void GerarICMSTot();
  void GerarISSQNtot();
  void GerarRetTrib();
  void GerarTransp();
  void GerarTransporta();
  void GerarRetTransp();
  void GerarVeicTransp();
  void GerarReboque();
  void GerarVol();
  void GerarCobr();
  void GerarFat();
  void GerarDup();
  void GerarPag();
  void GerarInfIntermed();
  void GerarInfAdic();
  void GerarExporta();
  void GerarCompra();
  void GerarCana();
  void GerarInfRespTec();

  class EscritorICMS;
  friend class EscritorICMS;

  // Field helpers: one call per element, forwarding to the generator.
  void Grupo(const std::string& tag, const char* id = "");
  void Fecha(const char* tag);
  void Texto(const char* id, const char* tag, int min, int max, int occ, const std::string& value,
             const char* desc = "", bool filtrar = true, const std::string& atributo = "");
  void Digitos(const char* id, const char* tag, int min, int max, int occ, const std::string& value,
               const char* desc = "");
  void Inteiro(const char* id, const char* tag, int min, int max, int occ, long long value,
               const char* desc = "");
  void Decimal(TpcnFormatoCampo kind, const char* id, const char* tag, int min, int max, int occ,
               Currency value, const char* desc = "");
  void Real(TpcnFormatoCampo kind, const char* id, const char* tag, int min, int max, int occ,
            double value, const char* desc = "");
  void Data(TpcnFormatoCampo kind, const char* id, const char* tag, int min, int max, int occ,
            platform::TDateTime value, const char* desc = "");
  void Alerta(const char* id, const char* tag, const char* desc, const std::string& msg);
  void AlertaMaximo(const char* id, const char* tag, const char* desc, int maximo);
  // Rate fields use the document's rate format and size.
  void Taxa(const char* id, const char* tag, int occ, Currency value, const char* desc);

  // The date-time with UTC offset of the issuing state, "YYYY-MM-DDThh:mm:ss-03:00".
  std::string DataHoraComFuso(platform::TDateTime value);
  bool Versao(double minimo) const;

  TNFe& nfe_;
  TGerador gerador_;
  TGeradorOpcoes opcoes_;
  int idCSRT_ = 0;
  std::string csrt_;
  TpcnVersaoDF versaoDF_{};
  TpcnModeloDF modeloDF_{};
  TpcnTipoAmbiente tpAmb_{};
  TpcnTipoEmissao tpEmis_{};
  StateTimeZones zones_;

  // Working state set first by GerarXml.
  std::string versaoTexto_;
  std::string atributoVersao_;
  bool versao310_ = false;
  TpcnFormatoCampo formatoTaxa_{};
  int tamanhoTaxa_ = 5;
  TpcnFormatoCampo formatoValorUnitario_{};
  std::string chave_;
  // Where the last GerarXml stood after infNFe, and whether it wrapped the
  // note in nfeProc: what GerarXmlAposInfNFe starts from.
  std::optional<TGerador::Marca> marcaFimInfNFe_;
  bool comProtocolo_ = false;
};

}  // namespace nfe
