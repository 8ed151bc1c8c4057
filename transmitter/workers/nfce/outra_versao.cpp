/*
 * Builds the two Portuguese texts for a key the authority holds authorised when the stored note is
 * not confirmed as that version. Both choose their wording by whether digestAutorizado is empty,
 * and neither touches the database nor the note. NumeroJaUtilizado passes both to
 * RegistrarFalhaInutilizacao, the record for the note's log and the other as the warning.
 */
#include "transmitter/workers/nfce/outra_versao.h"

namespace transmitter {

namespace {

std::string Protocolo(const OutraVersaoAutorizada& o) { return o.protocolo.empty() ? "(sem número)" : o.protocolo; }

}  // namespace

std::string RegistroOutraVersao(const OutraVersaoAutorizada& o) {
  // The two digests are not compared here: any non-empty digestAutorizado is reported as a
  // different version, so the caller must have found the mismatch first.
  const std::string oQue = o.digestAutorizado.empty()
                               ? "A SEFAZ tem esta chave autorizada, mas o protocolo não traz o digest da versão "
                                 "autorizada: nada confirma que seja a versão guardada aqui."
                               : "A SEFAZ autorizou outra versão desta NFC-e (o digest do protocolo não é o desta "
                                 "nota).";
  return oQue + "\r\nChave: " + o.chave + "\r\nProtocolo: " + Protocolo(o) + "\r\nDigest autorizado: " +
         (o.digestAutorizado.empty() ? "(não informado)" : o.digestAutorizado) + "\r\nDigest desta nota: " +
         o.digestNota +
         "\r\nA nota não foi marcada como autorizada. O protocolo acima é o que o cancelamento da versão "
         "autorizada pede.";
}

std::string AvisoOutraVersao(int32_t numero, const OutraVersaoAutorizada& o) {
  const std::string n = std::to_string(numero);
  // For number 120, an empty digest says the version is unknown, while a filled one says another
  // version of 120 was authorised.
  const std::string oQue =
      o.digestAutorizado.empty()
          ? "A SEFAZ tem a NFC-e " + n + " autorizada, mas sem dizer qual versão (o protocolo " + Protocolo(o) +
                " não traz o digest); a versão guardada aqui não foi marcada como autorizada."
          : "A SEFAZ autorizou outra versão da NFC-e " + n + ", não a que está guardada aqui (protocolo " +
                Protocolo(o) + "); por isso ela não foi marcada como autorizada.";
  return oQue + "\nChave: " + o.chave +
         "\nO que fazer: consulte essa chave no portal da SEFAZ. A versão autorizada vale como documento fiscal: "
         "se ela não corresponder à venda, cancele-a com o protocolo " +
         Protocolo(o) + " e emita uma nova NFC-e para a venda.";
}

}  // namespace transmitter
