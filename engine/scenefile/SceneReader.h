#pragma once
// Builds node trees from the package's scene files (XML under the ".ccbi" names; the format is in docs/assets.md).
// Each read takes a map of loaders from class names to factories, so that one file can be read under different
// root classes. A parsed file is kept, so reading the same row file many times parses it once.
//
//   SceneReader reader({{"helpui", [] { return HelpLayer::create(); }}});
//   Ref<Node> root = reader.read("Art/UI/helpui.ccbi");  // null, with one warning, when it cannot be read
//   sheets = reader.sheets();
#include "engine/scene/Sprite.h"
#include "engine/widgets/LabelFactory.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SceneProperty {
    enum class Type { Int, Float, String, Check };
    Type type = Type::Int;
    int integer = 0;     // Int, and Check as 0 or 1
    float number = 0;    // Float, and Int as a number
    std::string text;    // String, and the value as written for every type
    bool check = false;  // Check, and Int as non-zero
};

// What a node built from a scene file may implement to take its custom properties and to hear that the tree is
// built.
class SceneNodeDelegate {
public:
    virtual ~SceneNodeDelegate() = default;
    // Before the node's children are read; false when the class does not know the property (the reader logs it).
    virtual bool onProperty(const std::string& /*name*/, const SceneProperty& /*value*/) { return false; }
    // Once the whole tree of the read exists; nodes hear it after everything inside them.
    virtual void onSceneLoaded() {}
};

// A node that answers the selectors of the menu items and control buttons inside it. The reader asks the item
// itself and then each ancestor in turn, and takes the first answer.
class SelectorResolver {
public:
    virtual ~SelectorResolver() = default;
    // Empty when this class does not know the name.
    virtual std::function<void(Node* sender)> resolveSelector(std::string_view name) = 0;
};

// A sprite's frame animation from a scene file; the one named "anim" plays by itself.
struct SceneAnimation {
    Watch<Sprite> sprite;
    std::string name;
    std::vector<Ref<SpriteFrame>> frames;
    float delay = 0;
    bool loop = true;
};

class SceneReader {
public:
    using Factory = std::function<Ref<Node>()>;
    using Loaders = std::map<std::string, Factory, std::less<>>;

    SceneReader() = default;
    explicit SceneReader(Loaders loaders) : loaders_(std::move(loaders)) {}
    void addLoader(std::string className, Factory factory);

    // The tree of a packaged scene file, or null, with one warning, when the file is missing or malformed (the
    // line names the file, the line and the reason). A missing frame, picture, loader or embedded file inside logs
    // one warning and the rest is built.
    Ref<Node> read(const std::string& file);
    // The sprite sheets that the last read loaded, embedded files included, in order, each once.
    const std::vector<std::string>& sheets() const { return sheets_; }
    // The frame animations of the last read; play starts every one of that name again.
    const std::vector<SceneAnimation>& animations() const { return animations_; }
    void play(std::string_view animation);

    // How scene files and control buttons make their text labels (see LabelFactory.h).
    static void setLabelFactory(LabelFactory factory) { engine::setLabelFactory(std::move(factory)); }
    // Forgets the parsed files, for a package that changed underneath.
    static void clearCache();
    // Lets rich-text labels show the scene files that their "ccb" elements name (read with no loaders, the
    // animation named by the element playing). Done when the program starts; again after the hook was replaced.
    static void serveRichText();

private:
    Loaders loaders_;
    std::vector<std::string> sheets_;
    std::vector<SceneAnimation> animations_;
};

}  // namespace engine
