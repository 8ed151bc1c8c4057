// The SOAP 1.1 document/literal wire form of Omie calls: the request envelope
// (credential header elements "APP_KEY" then "APP_SECRET" in
// "urn:uOmieInterface", the operation wrapper in the port's type namespace,
// the request object's fields unqualified in declaration order) and the
// reading of a reply envelope into a new reply object. Pure functions; safe
// from any thread.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "shared/omie/soap_message.h"

namespace shared::omie {

// The namespace the credential header elements travel in.
inline constexpr const char* kCredentialNamespace = "urn:uOmieInterface";

struct OmieCredentials {
  std::string appKey;     // a secret
  std::string appSecret;  // a secret
};

// A call that produced no reply: transport failure, unreadable reply. The
// message never holds the credentials.
class EOmieSoap : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The service answered with a SOAP fault; the message is the fault's text.
class EOmieSoapFault : public EOmieSoap {
 public:
  using EOmieSoap::EOmieSoap;
};

// The envelope of `operation` carrying `request` (whose class must be the
// operation's request class; throws ESoapSchema otherwise).
std::string WriteRequestEnvelope(const PortSchema& port, std::string_view operation, const SoapMessage& request,
                                 const OmieCredentials& credentials);

// The SOAPAction of `operation`: the type namespace, "#" and the name.
std::string SoapAction(const PortSchema& port, std::string_view operation);

// Reads a reply envelope into a new object of the operation's reply class.
// Elements present set their fields' presence flags; absent or nil ones leave
// them unset. Throws EOmieSoapFault for a SOAP fault and EOmieSoap for
// anything unreadable (not XML, a document type declaration, no body, a
// number or flag that does not read).
std::unique_ptr<SoapMessage> ReadReplyEnvelope(const PortSchema& port, std::string_view operation,
                                               std::string_view xml);

}  // namespace shared::omie
