#include "nfe_component/model/proc_nfe.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "nfe_component/util/texto.h"
#include "nfe_component/util/xml_escape.h"
#include "nfe_component/xml/leitor.h"
#include "nfe_component/xml/texto_xml.h"
#include "platform/core/whole_file.h"

namespace nfe {

namespace {

constexpr const char* kNamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kArquivoNaoEncontrado = "Arquivo não encontrado";
constexpr const char* kNenhumValor = "Nenhum valor informado";

std::string LerTexto(const std::string& path) { return platform::ReadWholeFile(path); }

bool Existe(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The text between the first `abre` and the next `fecha` after it; empty
// when either is missing.
std::string Entre(const std::string& texto, const std::string& abre, const std::string& fecha) {
  const size_t a = texto.find(abre);
  if (a == std::string::npos) return {};
  const size_t inicio = a + abre.size();
  const size_t f = texto.find(fecha, inicio);
  if (f == std::string::npos) return {};
  return texto.substr(inicio, f - inicio);
}

// The element rebuilt from its first occurrence in `fonte`, content as is.
std::string Elemento(const std::string& fonte, const std::string& tag) {
  return "<" + tag + ">" + Entre(fonte, "<" + tag + ">", "</" + tag + ">") + "</" + tag + ">";
}

// The status of a protocol text (its first cStat); -1 when it has none or it
// is not a number.
int StatusDoTexto(const std::string& texto) {
  const std::string s = Trim(Entre(texto, "<cStat>", "</cStat>"));
  if (s.empty() || s.size() > 3 || s.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::atoi(s.c_str());
}

}  // namespace

bool TProcNFe::StatusDeProtocolo(int cStat) {
  // Authorised (also late), and denied: a denied note is kept with its protocol.
  return cStat == 100 || cStat == 150 || cStat == 110 || cStat == 301 || cStat == 302 || cStat == 303;
}

bool TProcNFe::StatusDeCancelamento(int cStat) { return cStat == 101 || cStat == 151 || cStat == 155; }

void TProcNFe::AlertaStatus(int cStat) {
  Gerador.AdicionarAlerta("XR01", "PROTOCOLO/cStat", "Status do protocolo",
                          cStat < 0 ? std::string(kNenhumValor)
                                    : "Status " + std::to_string(cStat) + " não é de uso autorizado ou denegado");
}

std::string TProcNFe::ProtocoloDeSituacao(const std::string& resposta) {
  const std::string cStatResposta = Trim(Entre(resposta, "<cStat>", "</cStat>"));
  const bool cancelada = cStatResposta == "101" || cStatResposta == "151" || cStatResposta == "155";
  const std::string parte = cancelada ? Entre(resposta, "<infCanc", "</infCanc>")
                                      : Entre(resposta, "<infProt", "</infProt>");
  // A reply about another note, or one without a protocol number (a
  // rejection such as "not in the database"), gives no processed note: the
  // protocol would belong to someone else or be empty.
  const std::string chaveResposta = Trim(Entre(resposta, "<chNFe>", "</chNFe>"));
  const std::string chaveParte = Trim(Entre(parte, "<chNFe>", "</chNFe>"));
  if (chaveResposta != Trim(chNFe) || (!chaveParte.empty() && chaveParte != Trim(chNFe))) {
    Gerador.AdicionarAlerta("XR01", "SITUAÇÃO/chNFe", "Chave da NFe", "Retorno de outra NF-e");
    return {};
  }
  const std::string protocolo = Entre(parte, "<nProt>", "</nProt>");
  if (Trim(protocolo).empty()) {
    Gerador.AdicionarAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
    return {};
  }
  // The part's own status decides (a rejection can carry a number too); an
  // old-style cancellation part without one was chosen by the reply's status.
  const int statusParte = StatusDoTexto(parte);
  const int status = statusParte >= 0 || !cancelada ? statusParte : StatusDoTexto(resposta);
  if (!(cancelada ? StatusDeCancelamento(status) : StatusDeProtocolo(status))) {
    AlertaStatus(status);
    return {};
  }
  std::string t = "<protNFe versao=\"" + EscaparAtributoXml(versao) + "\">";
  // The reply's nProt is element text (escaped for content, where a quote
  // may stand as it is): read back to its value, then escaped for the
  // attribute as every other value from outside.
  t += "<infProt Id=\"" + EscaparAtributoXml("ID" + DecodificarEntidades(protocolo)) + "\">";
  t += Elemento(resposta, "tpAmb");
  t += Elemento(resposta, "verAplic");
  t += Elemento(resposta, "chNFe");
  t += Elemento(parte, "dhRecbto");
  t += Elemento(parte, "nProt");
  t += Elemento(resposta, "digVal");
  t += "<cStat>" + std::to_string(status) + "</cStat>";
  t += Elemento(resposta, "xMotivo");
  // Empty message elements are not valid in the schema; they go out only
  // when the reply carries a message.
  if (!Trim(Entre(resposta, "<cMsg>", "</cMsg>")).empty()) t += Elemento(resposta, "cMsg");
  if (!Trim(Entre(resposta, "<xMsg>", "</xMsg>")).empty()) t += Elemento(resposta, "xMsg");
  t += "</infProt></protNFe>";
  return t;
}

std::string TProcNFe::ProtocoloDeCampos() {
  // The authoriser's state gives the clock of dhRecbto; a contingency
  // authoriser ("SV...") answers in the issuer's time, taken from the key.
  std::string uf = verAplic.substr(0, std::min<size_t>(2, verAplic.size()));
  if (uf == "SV") uf = CodigoUFToUF(std::atoi(chNFe.substr(0, 2).c_str()));
  const std::string id = nProt.find("ID") != std::string::npos ? nProt : std::string("ID") + nProt;
  std::string dh = DataHoraSemFuso(dhRecbto);
  if (!(versao < "3.10")) dh += zones_.OffsetTextUF(uf, dhRecbto);
  // Every value comes from outside (the tax authority's reply or the caller):
  // a "<" or "&" in any of them must stay text, never become markup.
  std::string t = "<protNFe versao=\"" + EscaparAtributoXml(versao) + "\">";
  t += "<infProt Id=\"" + EscaparAtributoXml(id) + "\">";
  t += "<tpAmb>" + TpAmbToStr(tpAmb) + "</tpAmb>";
  t += "<verAplic>" + EscaparTextoXml(verAplic) + "</verAplic>";
  t += "<chNFe>" + EscaparTextoXml(chNFe) + "</chNFe>";
  t += "<dhRecbto>" + dh + "</dhRecbto>";
  t += "<nProt>" + EscaparTextoXml(nProt) + "</nProt>";
  t += "<digVal>" + EscaparTextoXml(digVal) + "</digVal>";
  t += std::string("<cStat>") + std::to_string(cStat) + "</cStat>";
  t += "<xMotivo>" + EscaparTextoXml(xMotivo) + "</xMotivo>";
  // An empty xMsg is not valid in the schema: the pair goes out only when
  // there is a message, as in the protocol the document writer appends.
  if (cMsg > 0 || !xMsg.empty()) {
    t += std::string("<cMsg>") + std::to_string(cMsg) + "</cMsg>";
    t += "<xMsg>" + EscaparTextoXml(xMsg) + "</xMsg>";
  }
  t += "</infProt></protNFe>";
  return t;
}

bool TProcNFe::GerarXML() {
  Gerador.ListaDeAlertas().clear();
  std::string protocolo;
  bool deCampos = false;
  const bool protocoloDado = !XMLProt.empty();

  if (XMLNFe.empty() && XMLProt.empty()) {
    std::string textoNFe;
    if (Existe(ArquivoNFe)) {
      textoNFe = LerTexto(ArquivoNFe);
    } else {
      Gerador.AdicionarAlerta("XR04", "NFE", "NFE", kArquivoNaoEncontrado);
    }
    // The key a caller handed in with the protocol fields: the note file's key
    // replaces it below, so it is compared with that first.
    const std::string chaveDoProtocolo = Trim(chNFe);
    // The attribute's value, not its escaped text: it is escaped again when written.
    chNFe = DecodificarEntidadesAtributo(Entre(textoNFe, "Id=\"NFe", "\""));
    if (Trim(chNFe).empty()) {
      Gerador.AdicionarAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kNenhumValor);
    }
    if (ArquivoRetRecibo.empty() && ArquivoRetSituacao.empty()) {
      if (!chNFe.empty() || !nProt.empty()) {
        deCampos = true;
      } else {
        Gerador.AdicionarAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", kArquivoNaoEncontrado);
      }
    }
    if (!ArquivoRetRecibo.empty() && ArquivoRetSituacao.empty() && !deCampos) {
      if (!Existe(ArquivoRetRecibo)) {
        Gerador.AdicionarAlerta("XR06", "PROTOCOLO", "PROTOCOLO", kArquivoNaoEncontrado);
      } else {
        TLeitor leitor;
        leitor.CarregarArquivo(ArquivoRetRecibo);
        // Only the group of this note is taken: a batch reply holds the
        // protocols of other notes too, and a preset nProt must not attach
        // one of them to this note.
        bool achou = false;
        int grupos = 0;
        for (int item = 1;; ++item) {
          const std::string grupo = leitor.ExtrairGrupo(1, "protNFe", "", item);
          if (grupo.empty()) break;
          ++grupos;
          if (leitor.LerCampo(fcTexto, "chNFe").AsString() == chNFe) {
            const std::string numero = leitor.LerCampo(fcTexto, "nProt").AsString();
            const int status = StatusDoTexto(grupo);
            // A rejection of this note (a duplicate, say) is no protocol of it.
            if (!Trim(numero).empty() && !StatusDeProtocolo(status)) {
              AlertaStatus(status);
              continue;
            }
            nProt = numero;
            if (!Trim(nProt).empty()) {
              protocolo = grupo;
              Gerador.ListaDeAlertas().clear();
              achou = true;
              break;
            }
          }
          Gerador.AdicionarAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
        }
        // A reply without any protNFe must not pass for success.
        if (!achou && grupos == 0) {
          Gerador.AdicionarAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
        }
      }
    }
    if (ArquivoRetRecibo.empty() && !ArquivoRetSituacao.empty() && !deCampos) {
      if (!Existe(ArquivoRetSituacao)) {
        Gerador.AdicionarAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", kArquivoNaoEncontrado);
      } else {
        protocolo = ProtocoloDeSituacao(LerTexto(ArquivoRetSituacao));
      }
    }
    if (deCampos) {
      if (Trim(nProt).empty()) {
        Gerador.AdicionarAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
      } else if (!StatusDeProtocolo(cStat)) {
        AlertaStatus(cStat);
      } else if (std::trunc(dhRecbto) == 0) {
        // The day 1899-12-30 is the model's "no date": a protocol without its
        // receipt time must not be stored as received then.
        Gerador.AdicionarAlerta("XR01", "PROTOCOLO/dhRecbto", "Data de recebimento", kNenhumValor);
      } else if (!chaveDoProtocolo.empty() && chaveDoProtocolo != Trim(chNFe)) {
        // Another note's protocol must not be joined to this one under its key.
        Gerador.AdicionarAlerta("XR01", "PROTOCOLO/chNFe", "Chave da NFe", "Protocolo de outra NF-e");
      } else {
        protocolo = ProtocoloDeCampos();
      }
    }
    // Only a gathering that succeeded is kept: one that failed (the note file
    // not there yet, a receipt without this note's protocol yet) would leave
    // half the pair behind, and every later call would skip gathering.
    if (Gerador.ListaDeAlertas().empty()) {
      XMLNFe = textoNFe;
      XMLProt = protocolo;
    }
  }
  // Both reply files named, or only one text preset: nothing gathers the
  // missing half, and an unwritten processed note must not pass for success.
  // A protocol text handed in is held to the same status rule, and one
  // without a status says nothing about the note.
  if (Gerador.ListaDeAlertas().empty() && protocoloDado) {
    const int status = StatusDoTexto(XMLProt);
    const bool cancelamento = XMLProt.find("<infCanc") != std::string::npos;
    if (!(cancelamento ? StatusDeCancelamento(status) : StatusDeProtocolo(status))) AlertaStatus(status);
  }
  if (Gerador.ListaDeAlertas().empty()) {
    if (XMLProt.empty()) {
      Gerador.AdicionarAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kNenhumValor);
    } else if (XMLNFe.empty()) {
      Gerador.AdicionarAlerta("XR04", "NFE", "NFE", kNenhumValor);
    }
  }

  if (Gerador.ListaDeAlertas().empty() && !XMLNFe.empty() && !XMLProt.empty()) {
    std::string nfe;
    const size_t inicio = XMLNFe.find("<NFe xmlns");
    if (inicio != std::string::npos) {
      const size_t fim = XMLNFe.find("</NFe>", inicio);
      if (fim != std::string::npos) nfe = XMLNFe.substr(inicio, fim + 6 - inicio);
    }
    // A processed note without its NFe element must not pass for success.
    if (nfe.empty()) {
      Gerador.AdicionarAlerta("XR04", "NFE", "NFE", kNenhumValor);
      return false;
    }
    Gerador.SetArquivoFormatoXML(std::string());
    Gerador.GerarGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?");
    Gerador.GerarGrupo("nfeProc versao=\"" + EscaparAtributoXml(versao) + "\" xmlns=\"" + kNamespaceNFe + "\"");
    Gerador.GerarTexto(nfe);
    Gerador.GerarTexto(XMLProt);
    Gerador.GerarGrupo("/nfeProc");
  }
  return Gerador.ListaDeAlertas().empty();
}

}  // namespace nfe
