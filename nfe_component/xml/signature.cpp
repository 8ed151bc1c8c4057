#include "nfe_component/xml/signature.h"

namespace nfe {

bool TSignature::GerarXML() {
  TGerador& g = gerador_;
  // The signature of a note is written again at every write of the note: each
  // write starts clean, or its tag path and alerts would grow without end.
  g.IniciarDocumento();
  g.Opcoes().SetTagVaziaNoFormatoResumido(false);
  // Self-closed groups leave the level one higher; these entries bring the
  // indentation back (the canonicalization Transform only, not the enveloped
  // one, hence the prefix up to the recommendation path).
  g.SetTagsIdentacaoReduzida(std::string("|Reference URI|SignatureMethod|") +
                             "Transform Algorithm=\"http://www.w3.org/TR/" +
                             "|/Transforms|/Reference|");
  const std::string algoritmo = " Algorithm=\"";
  g.GerarGrupo(std::string("Signature xmlns=\"") + kXmlDsigNamespace + "\"", "XS01");
  g.GerarGrupo("SignedInfo", "XS02");
  g.GerarGrupo("CanonicalizationMethod" + algoritmo + kC14N10 + "\"/", "XS03");
  g.GerarGrupo("SignatureMethod" + algoritmo + kRsaSha1 + "\"/", "XS05");
  g.GerarGrupo("Reference URI=\"" + uri_ + "\"", "XS07");
  g.GerarGrupo("Transforms", "XS10");
  g.GerarGrupo("Transform" + algoritmo + kEnvelopedSignature + "\"/", "SX12");
  g.GerarGrupo("Transform" + algoritmo + kC14N10 + "\"/", "SX12");
  g.GerarGrupo("/Transforms");
  g.GerarGrupo("DigestMethod" + algoritmo + kSha1 + "\"/", "XS15");
  g.GerarCampo(fcTexto, "XS17", "DigestValue", 0, 999, 1, digestValue_, "Digest Value", false);
  g.GerarGrupo("/Reference");
  g.GerarGrupo("/SignedInfo");
  g.GerarCampo(fcTexto, "XS18", "SignatureValue", 0, 999, 1, signatureValue_, "Signature Value",
               false);
  g.GerarGrupo("KeyInfo", "XS19");
  g.GerarGrupo("X509Data", "XS20");
  g.GerarCampo(fcTexto, "XS21", "X509Certificate", 0, 999, 1, x509Certificate_,
               "X509 Certificate", false);
  g.GerarGrupo("/X509Data");
  g.GerarGrupo("/KeyInfo");
  g.GerarGrupo("/Signature");
  return g.ListaDeAlertas().empty();
}

void TSignature::Assign(const TSignature& source) {
  uri_ = source.uri_;
  digestValue_ = source.digestValue_;
  signatureValue_ = source.signatureValue_;
  x509Certificate_ = source.x509Certificate_;
}

}  // namespace nfe
