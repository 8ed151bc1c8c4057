/*
 * Turns the text of parsed DOM nodes into typed field values. LerConteudoTag is the centre: it
 * trims the node's text and picks a parser by field type, and the CNPJ/CPF and signature readers
 * look up child nodes and hand them to it, null or not. The parsers fail in different ways: a
 * malformed date or time raises EConvertError, while a malformed decimal reads as 0. Nothing is
 * kept between calls.
 */
#include "nfe_component/xml/leitura_dom.h"

#include <stdexcept>

#include "nfe_component/util/texto.h"
#include "nfe_component/xml/exceptions.h"
#include "nfe_component/xml/texto_xml.h"
#include "platform/core/date_time.h"

namespace nfe {

namespace {

// Order of the date fields, for separated dates and digit-only ones alike. The text cannot settle
// it ("05/06/2024" is valid both ways), so LerConteudoTag derives it from the field type.
enum class Ordem { AnoMesDia, DiaMesAno, MesDiaAno };

[[noreturn]] void DataInvalida(std::string_view texto) {
  throw EConvertError("'" + std::string(texto) + "' is not a valid date and time");
}

bool SoDigitos(std::string_view texto) { return EhNumerico(texto); }

// The limit of 9 digits keeps std::stoi within int, as 999999999 is below 2147483647. `original`
// is the complete field text, so that the error shows what was read and not just the failing
// piece.
int Inteiro(std::string_view texto, std::string_view original) {
  if (!SoDigitos(texto) || texto.size() > 9) DataInvalida(original);
  return std::stoi(std::string(texto));
}

// A date-time in the given field order; any UTC offset, "Z" and fraction of a
// second are dropped without converting the clock time.
platform::TDateTime LerDataHora(std::string_view conteudo, Ordem ordem) {
  // Upper case first, so that a lower-case "t" or "z" is recognised too. Blank text is no error:
  // it gives day count 0.
  std::string texto = MaiusculasAscii(conteudo);
  std::erase(texto, 'Z');
  if (Trim(texto).empty()) return 0;
  // Without a "T" or a space `corte` stays npos: substr then takes the whole text as the date and
  // the time stays empty.
  size_t corte = texto.find('T');
  if (corte == std::string::npos) corte = texto.find(' ');
  std::string data = texto.substr(0, corte);
  std::string hora = corte == std::string::npos ? std::string() : texto.substr(corte + 1);
  // Cutting at 10 characters drops an offset glued to a date without time: "2024-05-06-03:00"
  // becomes "2024-05-06".
  if (data.size() > 10) data.resize(10);
  for (char& c : data)
    if (c == '-') c = '/';

  int ano = 0, mes = 0, dia = 0;
  // Eight digits are a full date, six a month and year whose day becomes 1: "202405" gives
  // 2024-05-01.
  if (SoDigitos(data) && (data.size() == 8 || data.size() == 6)) {
    const bool comDia = data.size() == 8;
    if (ordem == Ordem::AnoMesDia) {
      ano = Inteiro(data.substr(0, 4), conteudo);
      mes = Inteiro(data.substr(4, 2), conteudo);
      dia = comDia ? Inteiro(data.substr(6, 2), conteudo) : 1;
    } else {
      // The year comes last in both remaining orders: at index 4 in "06052024", at index 2 in
      // "052024".
      const size_t posAno = comDia ? 4 : 2;
      ano = Inteiro(data.substr(posAno, 4), conteudo);
      if (!comDia) {
        mes = Inteiro(data.substr(0, 2), conteudo);
        dia = 1;
      } else if (ordem == Ordem::DiaMesAno) {
        dia = Inteiro(data.substr(0, 2), conteudo);
        mes = Inteiro(data.substr(2, 2), conteudo);
      } else {
        mes = Inteiro(data.substr(0, 2), conteudo);
        dia = Inteiro(data.substr(2, 2), conteudo);
      }
    }
  } else {
    // Any other shape needs two separators; what stands between them may have any width that
    // Inteiro accepts, so "6/5/2024" is read as well.
    size_t b1 = data.find('/');
    size_t b2 = b1 == std::string::npos ? std::string::npos : data.find('/', b1 + 1);
    if (b2 == std::string::npos) DataInvalida(conteudo);
    std::string_view d(data);
    int p1 = Inteiro(d.substr(0, b1), conteudo);
    int p2 = Inteiro(d.substr(b1 + 1, b2 - b1 - 1), conteudo);
    int p3 = Inteiro(d.substr(b2 + 1), conteudo);
    switch (ordem) {
      case Ordem::AnoMesDia: ano = p1, mes = p2, dia = p3; break;
      case Ordem::DiaMesAno: dia = p1, mes = p2, ano = p3; break;
      case Ordem::MesDiaAno: mes = p1, dia = p2, ano = p3; break;
    }
  }
  // Must precede the validity check: "0000-00-00" means no date and gives 0 instead of raising. A
  // time after it is ignored.
  if (ano == 0) return 0;
  if (!platform::IsValidDate(ano, mes, dia)) DataInvalida(conteudo);

  // The date is already split off, so a "-" here can only start an offset. "07:08:09.123-03:00"
  // shrinks to "07:08:09.123" and then, at the point, to "07:08:09".
  size_t fimHora = hora.find_first_of("-+ ");
  if (fimHora != std::string::npos) hora.resize(fimHora);
  int h = 0, m = 0, s = 0;
  if (!hora.empty()) {
    size_t ponto = hora.find('.');
    if (ponto != std::string::npos) hora.resize(ponto);
    std::string_view v(hora);
    size_t d1 = v.find(':');
    // Hours and minutes are required once there is a time; seconds are optional, so "07:08" reads
    // as 07:08:00.
    if (d1 == std::string_view::npos) DataInvalida(conteudo);
    size_t d2 = v.find(':', d1 + 1);
    h = Inteiro(v.substr(0, d1), conteudo);
    m = Inteiro(v.substr(d1 + 1, d2 == std::string_view::npos ? std::string_view::npos
                                                              : d2 - d1 - 1),
                conteudo);
    if (d2 != std::string_view::npos) s = Inteiro(v.substr(d2 + 1), conteudo);
    if (h > 23 || m > 59 || s > 59) DataInvalida(conteudo);
  }
  return platform::EncodeDateTime(ano, mes, dia, h, m, s);
}

// h, m and s are the 1-based positions of the two-digit fields: 1, 4, 7 for "07:08:09" and 1, 3, 5
// for "070809".
platform::TDateTime LerHora(std::string_view texto, size_t h, size_t m, size_t s) {
  int hora = LerNumeroFixo(texto, h, 2);
  int minuto = LerNumeroFixo(texto, m, 2);
  int segundo = 0;
  // Only the seconds may be missing or unreadable, and then count as 0; a failure in the hour or
  // minute reaches the caller.
  try {
    segundo = LerNumeroFixo(texto, s, 2);
  } catch (const EConvertError&) {
    segundo = 0;
  }
  if (hora > 23 || minuto > 59 || segundo > 59)
    throw EConvertError("'" + std::string(texto) + "' is not a valid time");
  // Fraction of a day: 07:08:09 is 25689 seconds, about 0.2973. The divisor must stay floating
  // point, or each time would become 0.
  return (hora * 3600 + minuto * 60 + segundo) / 86400.0;
}

// Empty text, and text that is not a number, read as 0: a reply with one
// garbled decimal is still read, as the integer codes are.
ValorCampo LerDecimalDom(std::string texto) {
  if (texto.empty()) return ValorCampo::Decimal(0, 0);
  for (char& c : texto)
    if (c == ',') c = '.';
  // "1.234.56" keeps only its last separator.
  size_t ultimo = texto.rfind('.');
  // "1.234,56" arrives here as "1.234.56" and leaves as "1234.56". A lone separator is taken as
  // the decimal one, so "1.234" is not one thousand.
  if (ultimo != std::string::npos) {
    std::string semExtras;
    for (size_t i = 0; i < texto.size(); ++i)
      if (texto[i] != '.' || i == ultimo) semExtras += texto[i];
    texto = std::move(semExtras);
  }
  auto exato = numero::LerDecimal(texto);
  if (!exato) return ValorCampo::Decimal(0, 0);
  // Eighteen digits fit in int64_t, so stoll cannot overflow. The value stays exact as units and
  // places: 1234.56 is 123456 with 2 places.
  if (exato->digitos.size() <= 18 && exato->casas <= 18) {
    int64_t unidades = std::stoll(exato->digitos);
    return ValorCampo::Decimal(exato->negativo ? -unidades : unidades, exato->casas);
  }
  // Longer numbers go through double and keep only its precision.
  return ValorCampo(ValorCampo(texto).AsDouble());
}

}  // namespace

std::string ObterValorAtributo(const TFiscalXmlAttribute* attribute) {
  return attribute ? Trim(attribute->GetContent()) : std::string();
}

// An absent node and an empty one give the same result, so a caller that must tell them apart has
// to test the node itself.
ValorCampo LerConteudoTag(const TFiscalXmlNode* node, TipoCampo tipo) {
  const std::string texto = node ? Trim(node->GetContent()) : std::string();
  switch (tipo) {
    case TipoCampo::Texto:
    case TipoCampo::Digitos:
    case TipoCampo::TextoBruto:
    case TipoCampo::TextoZeros:
      return texto;
    case TipoCampo::Inteiro:
      // With true, digits beyond 32 bits give 0 ("99999999999" reads as 0), so the cast does not
      // truncate; with false the same text keeps its value.
      return static_cast<int32_t>(InteiroDosDigitos(texto, true));
    case TipoCampo::Inteiro64:
      return InteiroDosDigitos(texto, false);
    case TipoCampo::Data:
    case TipoCampo::DataHora:
    case TipoCampo::DataCompacta:
    case TipoCampo::DataHoraAlternativa:
      return ValorCampo::DataHora(LerDataHora(texto, Ordem::AnoMesDia));
    case TipoCampo::DataBR:
      return ValorCampo::DataHora(LerDataHora(texto, Ordem::DiaMesAno));
    case TipoCampo::DataHoraMDA:
      return ValorCampo::DataHora(LerDataHora(texto, Ordem::MesDiaAno));
    case TipoCampo::Dec2:
    case TipoCampo::Dec3:
    case TipoCampo::Dec4:
    case TipoCampo::Dec5:
    case TipoCampo::Dec6:
    case TipoCampo::Dec7:
    case TipoCampo::Dec8:
    case TipoCampo::Dec10:
      return LerDecimalDom(texto);
    case TipoCampo::Hora:
      if (texto.empty()) return ValorCampo::DataHora(0);
      return ValorCampo::DataHora(LerHora(texto, 1, 4, 7));
    case TipoCampo::HoraCompacta:
      if (texto.empty()) return ValorCampo::DataHora(0);
      return ValorCampo::DataHora(LerHora(texto, 1, 3, 5));
    case TipoCampo::Booleano:
      // Anything but "true", in any letter case, is false without an error, "1" and empty text
      // included.
      return MinusculasAscii(texto) == "true";
  }
  // Reached only by a value that no case lists, such as an integer cast to TipoCampo.
  throw platform::Error("Node <" + (node ? node->GetName() : std::string()) +
                           "> com conteúdo inválido. " + texto);
}

std::string LerCNPJCPF(const TFiscalXmlNode* node) {
  if (!node) return {};
  std::string resultado = LerConteudoTag(node->Children().Find("CNPJ"), TipoCampo::Texto).AsString();
  // Covers a missing CNPJ and one holding only blanks; with both children blank the result is
  // empty.
  if (Trim(resultado).empty())
    resultado = LerConteudoTag(node->Children().Find("CPF"), TipoCampo::Texto).AsString();
  return resultado;
}

std::string TipoAmbienteToStr(TpcnTipoAmbiente environment) {
  switch (environment) {
    case taProducao: return "1";
    case taHomologacao: return "2";
  }
  return {};
}

// Callers must test `ok`, since the value returned on failure equals the one for "1". The match is
// exact: " 1" is refused.
TpcnTipoAmbiente StrToTipoAmbiente(bool& ok, std::string_view text) {
  if (text == "1") {
    ok = true;
    return taProducao;
  }
  if (text == "2") {
    ok = true;
    return taHomologacao;
  }
  ok = false;
  return taProducao;
}

void LerAssinatura(const TFiscalXmlNode* signatureNode, TSignature& signature) {
  if (!signatureNode) return;
  // Each container may be missing; the null is carried down the chain and ends as an empty text.
  const TFiscalXmlNode* signedInfo = signatureNode->Children().FindAnyNs("SignedInfo");
  const TFiscalXmlNode* reference =
      signedInfo ? signedInfo->Children().FindAnyNs("Reference") : nullptr;
  const TFiscalXmlNode* keyInfo = signatureNode->Children().FindAnyNs("KeyInfo");
  const TFiscalXmlNode* x509Data = keyInfo ? keyInfo->Children().FindAnyNs("X509Data") : nullptr;

  // All four setters run even for missing parts, so no value of an earlier read survives in
  // `signature`.
  signature.SetURI(reference ? ObterValorAtributo(reference->Attributes().Find("URI"))
                             : std::string());
  signature.SetDigestValue(
      reference ? LerConteudoTag(reference->Children().FindAnyNs("DigestValue"), TipoCampo::Texto)
                      .AsString()
                : std::string());
  signature.SetSignatureValue(
      LerConteudoTag(signatureNode->Children().FindAnyNs("SignatureValue"), TipoCampo::Texto)
          .AsString());
  signature.SetX509Certificate(
      x509Data
          ? LerConteudoTag(x509Data->Children().FindAnyNs("X509Certificate"), TipoCampo::Texto)
                .AsString()
          : std::string());
}

}  // namespace nfe
