// DF-e distribution messages: TDistDFeInt writes distDFeInt (after the last
// NSU, one NSU, or one key; NSUs are 64-bit, written with 15 digits) and
// TRetDistDFeInt reads retDistDFeInt, unpacking each docZip (Base64 of gzip
// or zlib) with a bounded inflated size. One thread at a time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "nfe_component/codes/conversao_dfe.h"
#include "nfe_component/xml/gerador.h"
#include "nfe_component/xml/leitor.h"
#include "platform/core/date_time.h"

namespace nfe {

// The largest document a docZip may inflate to.
inline constexpr size_t kLimiteDocZip = 16u * 1024u * 1024u;

// Base64 of gzip/zlib data inflated, at most `limite` bytes. Throws
// EFiscalDFeException for invalid Base64, for bytes in neither format ("O seu
// compilador não tem suporte nativo a ZipFile."), invalid compressed data or
// a document above the limit.
std::string DescompactarDocZip(const std::string& base64, size_t limite = kLimiteDocZip);

// The request distDFeInt, written field by field by its generator (the text
// ends in Gerador.ArquivoFormatoXML), optionally inside a wrapper element.
class TDistDFeInt {
 public:
  // `nameSpace`: the namespace attribute text of distDFeInt; `tagGrupoMsg`
  // (may be empty) the wrapper; `tagconsChDFe` and `tagchDFe` the key form's
  // group and field of the document family.
  TDistDFeInt(std::string versao, std::string nameSpace, std::string tagGrupoMsg, std::string tagconsChDFe,
              std::string tagchDFe, bool gerarcUFAutor)
      : Versao(std::move(versao)), NameSpace(std::move(nameSpace)), TagGrupoMsg(std::move(tagGrupoMsg)),
        TagconsChDFe(std::move(tagconsChDFe)), TagchDFe(std::move(tagchDFe)), GerarcUFAutor(gerarcUFAutor) {}

  TGerador Gerador;
  TpcnTipoAmbiente tpAmb = taHomologacao;
  int cUFAutor = 0;
  std::string CNPJCPF;
  std::string ultNSU;
  std::string NSU;
  std::string chDFe;
  std::string Versao;
  std::string NameSpace;
  std::string TagGrupoMsg;
  std::string TagconsChDFe;
  std::string TagchDFe;
  bool GerarcUFAutor = true;
  // One of three forms: NSU given, key given, else after ultNSU. An NSU is
  // written with 15 digits (0 when it is not a number). True when no field
  // broke its rules; an invalid key adds "Chave do DFe inválida".
  bool GerarXML();
};

struct TresDFe {
  std::string chDFe;
  std::string CNPJCPF;
  std::string xNome;
  std::string IE;
  platform::TDateTime dhEmi = 0;
  std::string tpNF;
  std::string vNF;
  std::string digVal;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
  std::string cSitDFe;
};

struct TresEvento {
  int cOrgao = 0;
  std::string CNPJCPF;
  std::string chDFe;
  platform::TDateTime dhEvento = 0;
  std::string tpEvento;
  int nSeqEvento = 0;
  std::string xEvento;
  platform::TDateTime dhRecbto = 0;
  std::string nProt;
};

// A complete event (procEventoNFe): the request's data and the authority's result.
struct TDetEventoCTe {
  std::string chCTe;
  std::string modal;
  platform::TDateTime dhEmi = 0;
  std::string nProt;
  platform::TDateTime dhRecbto = 0;
};

struct TDetEventoEmit {
  std::string CNPJ, IE, xNome;
};

struct TitensAverbadosCollectionItem {
  platform::TDateTime dhEmbarque = 0;
  platform::TDateTime dhAverbacao = 0;
  std::string nDue;
  int nItem = 0;
  int nItemDue = 0;
  int qItem = 0;
  int motAlteracao = 0;
};

struct TprocEvento_DetEvento {
  std::string versao, descEvento, nProt, xJust, xCorrecao;
  int tpAutor = 0;
  std::string verAplic;
  TDetEventoCTe CTe;
  TDetEventoEmit emit;
  std::vector<TitensAverbadosCollectionItem> itensAverbados;
};

struct TprocEvento_RetInfEvento {
  std::string Id;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cOrgao = 0;
  int cStat = 0;
  std::string xMotivo, chDFe;
  std::string tpEvento;  // the six-digit code
  std::string xEvento;
  int nSeqEvento = 0;
  std::string CNPJDest;
  platform::TDateTime dhRegEvento = 0;
  std::string nProt;
};

struct TprocEvento {
  std::string Id;
  int cOrgao = 0;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string CNPJ;  // the author (CNPJ, else CPF)
  std::string chDFe;
  platform::TDateTime dhEvento = 0;
  std::string tpEvento;  // the six-digit code
  int nSeqEvento = 0;
  std::string verEvento;
  TprocEvento_DetEvento detEvento;
  TprocEvento_RetInfEvento RetinfEvento;
};

struct TdocZipCollectionItem {
  std::string NSU;
  std::string schema;         // as written ("resNFe_v1.01")
  TSchemaDFe tipoSchema = schresNFe;  // the kind the schema names
  std::string InfZip;         // the Base64 text as received
  std::string RaizDocumento;  // root element of the unpacked document
  TresDFe resDFe;
  TresEvento resEvento;
  TprocEvento procEvento;
  std::string XML;            // the unpacked document, with declaration
  std::string NomeArq;        // full name the distribution service gave it (empty: none)
};

class TRetDistDFeInt {
 public:
  // `tagGrupo`: the document family ("NFe"), which names the summary (res +
  // family), key (ch + family), processed-document and event tags.
  explicit TRetDistDFeInt(std::string tagGrupo = "NFe") : TagGrupo(std::move(tagGrupo)) {}

  // The answer may be handed over here or straight in XML.
  TLeitor Leitor;
  std::string versao;
  TpcnTipoAmbiente tpAmb = taProducao;
  std::string verAplic;
  int cStat = 0;
  std::string xMotivo;
  platform::TDateTime dhResp = 0;
  std::string ultNSU;
  std::string maxNSU;
  std::string XML;  // the answer read: Leitor's text when it holds one
  std::vector<TdocZipCollectionItem> docZip;
  std::string TagGrupo;

  // False without retDistDFeInt. Throws EFiscalDFeException for a docZip
  // that cannot be unpacked or whose schema is of no known kind (the items
  // before it stay).
  bool LerXml();
};

}  // namespace nfe
