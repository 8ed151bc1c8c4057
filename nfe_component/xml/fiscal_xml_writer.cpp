/*
 * Turns typed field values into unattached DOM elements and collects problems as alert texts on
 * the writer instead of stopping. AddNode is the core: it formats the value for its type, decides
 * whether it counts as empty, checks the length, raises alerts and then goes through
 * CreateElement, which applies the writer's prefix. AddNodeCNPJCPF picks a tag and feeds AddNode,
 * while CreateSignatureNode builds its subtree directly on the document. Options are created on
 * first use, and the alert list keeps growing across calls on the same writer.
 */
#include "nfe_component/xml/fiscal_xml_writer.h"

#include "nfe_component/util/documentos.h"
#include "nfe_component/util/texto.h"
#include "nfe_component/xml/texto_campo.h"

namespace nfe {

namespace {

// Gives the decimal places of a decimal type; -1 sends AddNode to its branch for the other types.
int CasasDoTipo(TipoCampo tipo) {
  switch (tipo) {
    case TipoCampo::Dec2: return 2;
    case TipoCampo::Dec3: return 3;
    case TipoCampo::Dec4: return 4;
    case TipoCampo::Dec5: return 5;
    case TipoCampo::Dec6: return 6;
    case TipoCampo::Dec7: return 7;
    case TipoCampo::Dec8: return 8;
    case TipoCampo::Dec10: return 10;
    default: return -1;
  }
}

// True when the value has a non-zero digit beyond `casas` decimal places.
bool TemCasasAlemDe(const ValorCampo::DecimalExato& valor, int casas) {
  if (valor.casas <= casas) return false;
  size_t alem = static_cast<size_t>(valor.casas - casas);
  // For digits 12345 with 4 places and casas 2, alem is 2 and the scan starts at index 3, finding
  // 45. With fewer digits than excess places it starts at 0, because the unsigned subtraction
  // would wrap.
  size_t inicio = alem >= valor.digitos.size() ? 0 : valor.digitos.size() - alem;
  return valor.digitos.find_first_not_of('0', inicio) != std::string::npos;
}

// "value" or 'value' as written in an attribute text loses its quotes.
std::string SemAspas(std::string valor) {
  if (valor.size() >= 2 && (valor.front() == '"' || valor.front() == '\'') &&
      valor.back() == valor.front())
    return valor.substr(1, valor.size() - 2);
  return valor;
}

}  // namespace

TFiscalXmlWriter::TFiscalXmlWriter() : document_(std::make_unique<TFiscalXmlDocument>()) {
  document_->SetSaveOptions(TFiscalXmlDocument::kSaveNoDecl | TFiscalXmlDocument::kSaveNoEmpty);
}

TFiscalXmlWriter::~TFiscalXmlWriter() = default;

TFiscalXmlWriterOptions& TFiscalXmlWriter::Opcoes() {
  // The factory is virtual, so it cannot run from the base constructor.
  if (!opcoes_) opcoes_ = CreateOptions();
  // A factory that returns null still leaves usable default options, so the dereference below
  // holds.
  if (!opcoes_) opcoes_ = std::make_unique<TFiscalXmlWriterOptions>();
  return *opcoes_;
}

std::unique_ptr<TFiscalXmlNode> TFiscalXmlWriter::CreateElement(std::string_view name,
                                                                std::string_view namespaceURI,
                                                                std::string_view prefix) {
  const std::string nome =
      prefixo_.empty() ? std::string(name) : prefixo_ + ":" + std::string(name);
  return document_->CreateElement(nome, namespaceURI, prefix);
}

std::unique_ptr<TFiscalXmlNode> TFiscalXmlWriter::AddNode(TipoCampo tipo, std::string_view ID,
                                                          std::string_view TAG, int min, int max,
                                                          int ocorrencia,
                                                          const ValorCampo& valor,
                                                          std::string_view descricao,
                                                          bool parseTexto,
                                                          std::string_view atributo) {
  // A negative occurrence switches the field off before any check, so it raises no alert.
  if (ocorrencia < 0) return nullptr;
  TFiscalXmlWriterOptions& opcoes = Opcoes();
  const std::string id = Trim(ID);
  const std::string tag = Trim(TAG);
  const std::string atributoTexto = Trim(atributo);

  std::string texto;
  bool vazio = false;
  const int casas = CasasDoTipo(tipo);
  if (casas >= 0) {
    auto exato = valor.ComoDecimalExato();
    if (!exato) {
      texto = "0.00";
      vazio = ocorrencia == 0;
    } else {
      // Checked on the exact value before formatting drops digits: 1.2345 as Dec2 raises the alert
      // and is written as 1.23, while 1.5000 passes.
      if (TemCasasAlemDe(*exato, casas))
        AddAlert(id, tag, "Numero máximo de casas decimais permitidas " + std::to_string(casas),
                 descricao);
      if (opcoes.SuprimirDecimais() && numero::EhInteiro(*exato))
        texto = numero::FormatarDecimal(*exato, 0, opcoes.DecimalChar());
      else
        texto = numero::FormatarDecimal(*exato, casas, opcoes.DecimalChar());
      vazio = numero::EhZero(*exato) && ocorrencia == 0;
    }
    if (!opcoes.SuprimirDecimais()) {
      // The separator takes one character beyond the given limits, so Dec2 with max 4 accepts
      // 12.50. The raised min also governs the padding below.
      ++min;
      ++max;
    }
    texto = PreencherAEsquerda(texto, min);
  } else {
    switch (tipo) {
      case TipoCampo::Texto:
      case TipoCampo::TextoZeros:
        texto = Trim(valor.AsString());
        vazio = texto.empty();
        // Emptiness is settled before padding, because the zeros would make an absent value look
        // filled.
        if (tipo == TipoCampo::TextoZeros) texto = PreencherAEsquerda(texto, min);
        break;
      case TipoCampo::TextoBruto:
        texto = valor.AsString();
        vazio = texto.empty();
        break;
      case TipoCampo::Inteiro:
      case TipoCampo::Inteiro64: {
        auto inteiro = numero::LerInteiro(valor.AsString());
        if (inteiro && tipo == TipoCampo::Inteiro && (*inteiro < INT32_MIN || *inteiro > INT32_MAX))
          inteiro.reset();
        texto = inteiro ? std::to_string(*inteiro) : std::string("0");
        // Compared before padding, since min 3 would turn 0 into 000 and an optional zero would no
        // longer be left out.
        vazio = texto == "0" && ocorrencia == 0;
        texto = PreencherAEsquerda(texto, min);
        break;
      }
      case TipoCampo::Digitos:
        texto = Trim(valor.AsString());
        vazio = texto.empty();
        if (!EhNumerico(texto)) AddAlert(id, tag, "Conteúdo inválido", descricao);
        break;
      case TipoCampo::Data:
      case TipoCampo::DataHora:
      case TipoCampo::Hora:
      case TipoCampo::DataCompacta:
      case TipoCampo::HoraCompacta:
      case TipoCampo::DataBR: {
        const DataCampo d = FormasDataCampo(valor.AsDateTime());
        switch (tipo) {
          case TipoCampo::Data: texto = d.data; vazio = d.dataVazia; break;
          // The date half alone decides emptiness here, so a midnight time does not drop the field
          // as it can for Hora.
          case TipoCampo::DataHora: texto = d.data + "T" + d.hora; vazio = d.dataVazia; break;
          case TipoCampo::Hora: texto = d.hora; vazio = d.horaVazia; break;
          case TipoCampo::DataCompacta: texto = SomenteNumeros(d.data); vazio = d.dataVazia; break;
          case TipoCampo::HoraCompacta: texto = SomenteNumeros(d.hora); vazio = d.horaVazia; break;
          default:
            texto = d.dataBR;
            vazio = d.dataVazia;
            break;
        }
        break;
      }
      case TipoCampo::Booleano:
        texto = valor.AsBoolean() ? "true" : "false";
        break;
      // Types without a case keep an empty text while vazio stays false, so even an optional field
      // gives an empty element.
      default:
        break;
    }
  }

  std::string mensagem;
  if (ocorrencia == 1 && vazio && min > 0) mensagem = "Nenhum valor informado";
  const int tamanho = ContarCaracteres(texto);
  // A single character below the minimum passes silently: a with min 2 gives no alert, ab with min
  // 3 does.
  if (tamanho < min && mensagem.empty() && tamanho > 1)
    mensagem = "Tamanho menor que o mínimo permitido";
  if (tamanho > max) mensagem = "Tamanho maior que o máximo permitido";
  if (!mensagem.empty() && mensagem != "Nenhum valor informado" && !vazio)
    mensagem += " [" + valor.AsString() + "]";
  if (!mensagem.empty()) AddAlert(id, tag, mensagem, descricao);

  // Placed after the checks so that a validating run still collects its alerts.
  if (opcoes.SomenteValidar()) return nullptr;
  if (vazio) return ocorrencia == 1 ? CreateElement(tag) : nullptr;

  auto elemento = CreateElement(tag);
  elemento->SetContent(parseTexto ? FiltrarTextoDOM(opcoes.RetirarEspacos(), texto,
                                                    opcoes.RetirarAcentos(), true,
                                                    opcoes.QuebraLinha())
                                  : texto);
  if (!atributoTexto.empty()) {
    // Splits at the first equals sign, so later ones stay in the value. Without one, the whole
    // text is the name and the value is empty.
    size_t igual = atributoTexto.find('=');
    std::string nome = Trim(atributoTexto.substr(0, igual));
    std::string conteudo =
        igual == std::string::npos ? std::string() : Trim(atributoTexto.substr(igual + 1));
    elemento->SetAttribute(nome, SemAspas(conteudo));
  }
  return elemento;
}

std::unique_ptr<TFiscalXmlNode> TFiscalXmlWriter::AddNodeCNPJCPF(std::string_view IDCNPJ,
                                                                 std::string_view IDCPF,
                                                                 std::string_view valor,
                                                                 bool obrigatorio,
                                                                 bool preencherZeros) {
  std::string digitos = SomenteNumeros(Trim(valor));
  size_t n = digitos.size();
  const int ocorrencia = obrigatorio ? 1 : 0;
  std::unique_ptr<TFiscalXmlNode> elemento;
  // One to 11 digits make a CPF; none or more than 11 make a CNPJ. With padding, 13 digits gain
  // one leading zero, 16 are cut to the first 14, and a required empty number becomes 14 zeros. n
  // follows each change because the checks below rely on it.
  if (n == 0 || n > 11) {
    if (preencherZeros && (obrigatorio || n > 0) && n != 14) {
      if (n < 14)
        digitos.insert(0, 14 - n, '0');
      else
        digitos.resize(14);
      n = 14;
    }
    // A minimum of 0 turns off AddNode's missing and too-short alerts, leaving short numbers to
    // the checks here.
    elemento = AddNode(TipoCampo::Texto, IDCNPJ, "CNPJ", 0, 14, ocorrencia, digitos);
    if (n > 0 && !ValidarCNPJ(digitos)) AddAlert(IDCNPJ, "CNPJ", "Conteúdo inválido", "CNPJ");
  } else {
    if (preencherZeros && n != 11) {
      digitos.insert(0, 11 - n, '0');
      n = 11;
    }
    elemento = AddNode(TipoCampo::Texto, IDCPF, "CPF", 0, 11, ocorrencia, digitos);
    if (!ValidarCPF(digitos)) AddAlert(IDCPF, "CPF", "Conteúdo inválido", "CPF");
  }
  // Padding leaves n at 0, 11 or 14, so this further alert needs unpadded input, such as 13
  // digits.
  if (n != 0 && n != 11 && n != 14)
    AddAlert(std::string(IDCNPJ) + "-" + std::string(IDCPF), "CNPJ-CPF", "Conteúdo inválido",
             "CNPJ/CPF");
  return elemento;
}

void TFiscalXmlWriter::AddAlert(std::string_view ID, std::string_view TAG,
                                std::string_view mensagem, std::string_view descricao) {
  if (Trim(mensagem).empty()) return;
  std::string alerta = Opcoes().FormatoAlerta();
  SubstituirTodos(alerta, "%TAG%", TAG);
  SubstituirTodos(alerta, "%ID%", ID);
  SubstituirTodos(alerta, "%MSG%", mensagem);
  SubstituirTodos(alerta, "%DESCRICAO%", Trim(descricao));
  listaDeAlertas_.push_back(std::move(alerta));
}

std::unique_ptr<TFiscalXmlNode> TFiscalXmlWriter::CreateSignatureNode(const TSignature& signature) {
  // Calls the document directly, because the writer's own CreateElement would put Prefixo in front
  // of Signature. The child pointers below are borrowed from the tree held by assinatura.
  auto assinatura = document_->CreateElement("Signature", kXmlDsigNamespace);
  TFiscalXmlNode* signedInfo = assinatura->AddChild("SignedInfo");
  signedInfo->AddChild("CanonicalizationMethod")->SetAttribute("Algorithm", kC14N10);
  signedInfo->AddChild("SignatureMethod")->SetAttribute("Algorithm", kRsaSha1);
  TFiscalXmlNode* reference = signedInfo->AddChild("Reference");
  reference->SetAttribute("URI", signature.URI());
  TFiscalXmlNode* transforms = reference->AddChild("Transforms");
  // Transforms apply in document order: the enveloped Signature is removed first, then the rest is
  // canonicalized for the digest. Swapping them changes what a verifier hashes.
  transforms->AddChild("Transform")->SetAttribute("Algorithm", kEnvelopedSignature);
  transforms->AddChild("Transform")->SetAttribute("Algorithm", kC14N10);
  reference->AddChild("DigestMethod")->SetAttribute("Algorithm", kSha1);
  reference->AddChild("DigestValue")->SetContent(signature.DigestValue());
  assinatura->AddChild("SignatureValue")->SetContent(signature.SignatureValue());
  assinatura->AddChild("KeyInfo")
      ->AddChild("X509Data")
      ->AddChild("X509Certificate")
      ->SetContent(signature.X509Certificate());
  return assinatura;
}

}  // namespace nfe
