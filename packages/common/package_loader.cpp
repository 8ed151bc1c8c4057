/*
 * Loads package libraries, has them register their classes in the host's registry, and counts uses
 * per file. Load goes through file, entry point, version, name and registration in that order, and
 * a package enters the map only after all of them pass. Unload and the destructor undo this in
 * reverse: classes leave the registry first, then the library closes.
 */
#include "packages/common/package_loader.h"

#include <array>

namespace packages {

namespace {

using EntryPoint = const VarejonPackageDescriptor* (*)();

}  // namespace

// The registry is held by reference and used again in the destructor, so it must outlive the
// loader.
PackageLoader::PackageLoader(FormRegistry& registry, std::function<void(const std::string&)> log)
    : registry_(registry), log_(std::move(log)) {}

PackageLoader::~PackageLoader() {
  for (auto& [key, loaded] : loaded_) {
    // The registered factories are code inside the library, so they must be gone before it closes.
    registry_.RemovePackage(loaded.name);
    loaded.library.Close();
  }
}

// Different spellings of one path give one key. The weak form also accepts a file that does not
// exist; if resolving fails, the path is used as given.
std::string PackageLoader::KeyOf(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
  return (ec ? path : canonical).string();
}

PackageLoad PackageLoader::Refuse(const std::filesystem::path& path, std::string pacote, std::string erro) {
  if (log_) log_("Pacote " + path.string() + " não carregado: " + erro);
  return PackageLoad{false, std::move(pacote), std::move(erro)};
}

PackageLoad PackageLoader::Load(const std::filesystem::path& path) {
  const std::string key = KeyOf(path);
  if (auto found = loaded_.find(key); found != loaded_.end()) {
    // A repeated load returns before the disk is touched, so each successful Load needs its own
    // Unload.
    ++found->second.uses;
    return PackageLoad{true, found->second.name, {}};
  }
  if (!std::filesystem::exists(path)) return Refuse(path, {}, "arquivo " + path.string() + " não encontrado");

  std::string erro;
  platform::SharedLibrary library = platform::SharedLibrary::Open(path, erro);
  if (!library.IsOpen()) return Refuse(path, {}, erro);

  auto entry = reinterpret_cast<EntryPoint>(library.Symbol(kPackageEntryPoint));
  if (entry == nullptr) return Refuse(path, {}, "o arquivo não é um pacote (sem " + std::string(kPackageEntryPoint) + ")");
  const VarejonPackageDescriptor* descriptor = entry();
  if (descriptor == nullptr) return Refuse(path, {}, "o pacote não se descreveu");
  // The version is read before anything else of the descriptor: a package
  // of another version may lay the rest out differently.
  if (descriptor->interfaceVersion != kPackageInterfaceVersion) {
    return Refuse(path, {},
                  "versão de interface " + std::to_string(descriptor->interfaceVersion) + ", o programa usa " +
                      std::to_string(kPackageInterfaceVersion));
  }
  // Copied because the descriptor's text lives in the library, while the name is needed for as
  // long as the map entry.
  const std::string name = descriptor->name != nullptr ? descriptor->name : "";
  if (name.empty() || descriptor->registerPackage == nullptr) return Refuse(path, name, "descritor de pacote incompleto");
  // Classes are removed by package name, so two loaded packages under one name would lose theirs
  // together.
  for (const auto& [otherKey, other] : loaded_) {
    if (other.name == name) return Refuse(path, name, "já existe um pacote carregado com o nome " + name);
  }

  std::array<char, 1024> mensagem{};
  registry_.BeginPackage(name);
  int status = descriptor->registerPackage(&registry_, mensagem.data(), mensagem.size());
  registry_.EndPackage();
  if (status != 0) {
    // Nothing of a half-registered package may stay callable once it closes.
    registry_.RemovePackage(name);
    // Ends the text even if the package filled all 1024 bytes.
    mensagem.back() = '\0';
    return Refuse(path, name, "falha ao registrar o pacote " + name + ": " + mensagem.data());
  }
  loaded_.emplace(key, Loaded{name, std::move(library), 1});
  return PackageLoad{true, name, {}};
}

void PackageLoader::Unload(const std::filesystem::path& path) {
  auto found = loaded_.find(KeyOf(path));
  if (found == loaded_.end()) return;
  // After two loads the first Unload takes uses from 2 to 1 and stops here; the second reaches 0
  // and closes.
  if (--found->second.uses > 0) return;
  registry_.RemovePackage(found->second.name);
  found->second.library.Close();
  loaded_.erase(found);
}

bool PackageLoader::IsLoaded(const std::filesystem::path& path) const { return loaded_.count(KeyOf(path)) != 0; }

}  // namespace packages
