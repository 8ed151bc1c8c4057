// The NFC-e QR code (infNFeSupl/qrCode) and the public query page address
// (infNFeSupl/urlChave), members of TFiscalNFe kept apart from the core.
#include <openssl/evp.h>

#include <cstdio>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/component/fiscal_nfe.h"
#include "nfe_component/model/state_time_zones.h"
#include "nfe_component/util/chave_acesso.h"
#include "nfe_component/util/texto.h"

namespace nfe {

namespace {

// Any two fixed characters serve; they only have to stay the same.
constexpr const char* kLiteralCSCSubstituto = "VJ";

// Writes two digits per byte, high half first, so "AZ" becomes "415A". The loop variable is
// unsigned because a negative char would shift to a negative index, outside the digit table.
std::string HexMaiusculo(std::string_view dados) {
  static constexpr char kDigitos[] = "0123456789ABCDEF";
  std::string saida;
  saida.reserve(dados.size() * 2);
  for (unsigned char c : dados) {
    saida += kDigitos[c >> 4];
    saida += kDigitos[c & 0x0F];
  }
  return saida;
}

// Returns the 20-byte SHA-1 digest as 40 upper-case hexadecimal digits. The buffer has OpenSSL's
// largest digest size, and only the `tamanho` bytes actually written are converted.
std::string Sha1Hex(const std::string& texto) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int tamanho = 0;
  if (EVP_Digest(texto.data(), texto.size(), digest, &tamanho, EVP_sha1(), nullptr) != 1) {
    throw EFiscalDFeException("Falha ao calcular o SHA-1 do QR Code");
  }
  return HexMaiusculo(std::string_view(reinterpret_cast<const char*>(digest), tamanho));
}

// States whose pages expect the hexadecimal texts in lower case inside the
// hashed text.
bool HexMinusculoNoHash(int cUF) { return cUF == 35 || cUF == 41 || cUF == 50; }

std::string Valor2Casas(Currency valor) { return valor.ToString(2); }

// Two digits with a leading zero, so the 5th gives "05"; the buffer holds them and the terminator.
std::string DiaDoMes(platform::TDateTime data) {
  char dia[4];
  std::snprintf(dia, sizeof dia, "%.2d", platform::DecodeDateTime(data).day);
  return dia;
}

// A filled idEstrangeiro takes precedence over CNPJCPF, which is reduced to its digits. The result
// is empty for an unidentified consumer, and each caller must cope with that.
std::string Destinatario(const TNFe& nota) {
  if (!nota.dest.idEstrangeiro.empty()) return Trim(nota.dest.idEstrangeiro);
  return Trim(SomenteNumeros(nota.dest.CNPJCPF));
}

// Leading zeros are lost here: "000001" gives 1, which version 1 pads back to six digits and
// version 2 writes as "1". Text that is not numeric or has more than nine digits gives 0, so
// std::stoll never sees a value it could not hold.
long long NumeroIdCSC(const std::string& idCSC) {
  const std::string t = Trim(idCSC);
  if (!EhNumerico(t) || t.size() > 9) return 0;
  return std::stoll(t);
}

}  // namespace

// Returns the configured CSC, or else a text derived from the key and the token. For a key
// starting 35181211222333 and token "000001" that is "11222333" + "VJ" + "18" + "0001".
std::string TFiscalNFe::CSCouSubstituto(const std::string& chave, const std::string& token) {
  const auto& geral = Configuracoes().Geral();
  if (!geral.CSC().empty()) return geral.CSC();
  // The authority rejects a code hashed with this substitute; it only keeps
  // a note without CSC printable, so every use is logged.
  bool tratado = false;
  RegistrarLog("AVISO: CSC não configurado; o QR Code da NFC-e será recusado pela SEFAZ", tratado);
  // substr throws when the start lies past the end of the text. The length test yields "" instead,
  // as happens with the one-digit token "1" of version 2.
  auto parte = [](const std::string& texto, size_t inicio, size_t tamanho) {
    return inicio < texto.size() ? texto.substr(inicio, tamanho) : std::string();
  };
  return parte(chave, 6, 8) + kLiteralCSCSubstituto + parte(chave, 2, 2) + parte(token, 2, 4);
}

// The effective version depends on both the configured version and the layout version of the note.
// Anything other than 2.00 or 3.00 falls to the version 1 format.
std::string TFiscalNFe::MontarURLQRCode(const TNFe& nota) {
  switch (VersaoQRCodeEfetiva(Configuracoes().Geral().VersaoQRCode(), nota.infNFe.versao)) {
    case veqr200: return MontarQRCodeV2(nota);
    case veqr300: return MontarQRCodeV3(nota);
    default: return MontarQRCodeV1(nota);
  }
}

// Resolves the version the same way as MontarURLQRCode, so the query page and the QR code of a
// note come from the same version of the services table.
std::string TFiscalNFe::MontarURLConsultaNFCe(int cUF, TpcnTipoAmbiente tpAmb, double versao) {
  const double v = VersaoQrCodeToDbl(VersaoQRCodeEfetiva(Configuracoes().Geral().VersaoQRCode(), versao));
  return LerURLServico("NFCe", CodigoUFToUF(cUF), tpAmb, "URL-ConsultaNFCe", v);
}

// Builds named parameters and closes them with a SHA-1 hash. The CSC enters the hashed text only;
// the address carries the token that identifies it, never the CSC itself.
std::string TFiscalNFe::MontarQRCodeV1(const TNFe& nota) {
  const std::string chave = SomenteNumeros(nota.infNFe.Id);
  const std::string tpAmb = TpAmbToStr(nota.ide.tpAmb);
  const std::string base = LerURLServico("NFCe", CodigoUFToUF(nota.ide.cUF), nota.ide.tpAmb, "URL-QRCode", 1.00);
  char token[16];
  std::snprintf(token, sizeof token, "%.6lld", NumeroIdCSC(Configuracoes().Geral().IdCSC()));
  const std::string csc = CSCouSubstituto(chave, token);

  // dhEmi with the UTC offset of the configured time-zone setting.
  std::string offset;
  const TTimeZoneConf& fuso = Configuracoes().WebServices().TimeZoneConf();
  if (fuso.ModoDeteccao == tzManual && !fuso.TimeZoneStr.empty()) {
    offset = fuso.TimeZoneStr;
  } else {
    StateTimeZones zonas;
    offset = zonas.OffsetText(nota.ide.cUF, nota.ide.dhEmi);
  }
  const std::string dhEmi = platform::FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", nota.ide.dhEmi) + offset;
  std::string dhEmiHex = HexMaiusculo(dhEmi);
  std::string digValHex = HexMaiusculo(nota.Signature.DigestValue());
  // The lower-case texts go into `params`, which is both hashed and published, so the two always
  // agree.
  if (HexMinusculoNoHash(nota.ide.cUF)) {
    dhEmiHex = MinusculasAscii(dhEmiHex);
    digValHex = MinusculasAscii(digValHex);
  }
  const std::string dest = Destinatario(nota);
  // Names, order and case of these parameters are part of the hashed text; changing any of them
  // changes the hash. An absent recipient drops cDest altogether instead of leaving it empty.
  std::string params = "chNFe=" + chave + "&nVersao=100&tpAmb=" + tpAmb;
  if (!dest.empty()) params += "&cDest=" + dest;
  params += "&dhEmi=" + dhEmiHex + "&vNF=" + Valor2Casas(nota.total.ICMSTot.vNF) +
            "&vICMS=" + Valor2Casas(nota.total.ICMSTot.vICMS) + "&digVal=" + digValHex + "&cIdToken=";
  // `params` already ends in "&cIdToken=", so the token completes that parameter and the CSC
  // follows with no separator.
  const std::string hash = Sha1Hex(params + token + csc);
  return base + (base.find('?') == std::string::npos ? "?" : "&") + params + token + "&cHashQRCode=" + hash;
}

// Uses positional fields split by '|' instead of named ones. An ordinary note gives
// key|2|tpAmb|token|hash.
std::string TFiscalNFe::MontarQRCodeV2(const TNFe& nota) {
  const std::string chave = SomenteNumeros(nota.infNFe.Id);
  const std::string tpAmb = TpAmbToStr(nota.ide.tpAmb);
  const std::string base = LerURLServico("NFCe", CodigoUFToUF(nota.ide.cUF), nota.ide.tpAmb, "URL-QRCode", 2.00);
  const std::string token = std::to_string(NumeroIdCSC(Configuracoes().Geral().IdCSC()));
  const std::string csc = CSCouSubstituto(chave, token);
  std::string p = chave + "|2|" + tpAmb + "|";
  // The emission type is read from the access key, not from the note's own field. Type 9 adds the
  // day, the total and the signature's digest, so the note must already be signed by then.
  if (ExtrairTipoEmissaoChave(chave) == 9) {
    std::string digValHex = HexMaiusculo(nota.Signature.DigestValue());
    if (HexMinusculoNoHash(nota.ide.cUF)) digValHex = MinusculasAscii(digValHex);
    p += DiaDoMes(nota.ide.dhEmi) + "|" + Valor2Casas(nota.total.ICMSTot.vNF) + "|" + digValHex + "|";
  }
  // `p` ends in '|', which is why the token is appended directly; the CSC again stays out of the
  // address.
  const std::string hash = Sha1Hex(p + token + csc);
  return base + (base.find("?p=") == std::string::npos ? "?p=" : "") + p + token + "|" + hash;
}

std::string TFiscalNFe::MontarQRCodeV3(const TNFe& nota) {
  const std::string chave = SomenteNumeros(nota.infNFe.Id);
  const std::string tpAmb = TpAmbToStr(nota.ide.tpAmb);
  std::string p = chave + "|3|" + tpAmb;
  if (ExtrairTipoEmissaoChave(chave) == 9) {
    const std::string doc = SomenteNumeros(nota.dest.CNPJCPF);
    // 14 digits give "1", 11 digits give "2" and a foreign identification alone gives "3". Without
    // a recipient this field and the next stay empty, but their bars remain so that the positions
    // do not shift.
    std::string tpIdDest;
    if (!nota.dest.idEstrangeiro.empty()) tpIdDest = "3";
    if (doc.size() == 11) tpIdDest = "2";
    if (doc.size() == 14) tpIdDest = "1";
    p += "|" + DiaDoMes(nota.ide.dhEmi) + "|" + Valor2Casas(nota.total.ICMSTot.vNF) + "|" + tpIdDest + "|" +
         Destinatario(nota);
    // The right side is evaluated before the append, so the hash covers `p` without the '|' that
    // introduces it.
    p += "|" + Trim(SSL().CalcHash(p, TSSLDgst::dgstSHA1, TFormatoHash::fhBase64, true));
  }
  const std::string base = LerURLServico("NFCe", CodigoUFToUF(nota.ide.cUF), nota.ide.tpAmb, "URL-QRCode", 3.00);
  return base + (base.find("?p=") == std::string::npos ? "?p=" : "") + p;
}

}  // namespace nfe
