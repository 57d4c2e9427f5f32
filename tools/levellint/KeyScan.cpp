// ta2_keyscan: reads the game's sources and writes the table of property keys the linter knows,
// so the table follows the code. For every class it records its base class (from the headers) and
// every key its files read from a property map: calls whose first argument is `props` followed by a
// key text (PropReader's readers, FindBody and the like), `props["Key"]`, `props.find("Key")`.
// A file belongs to the class whose name is the longest prefix of the file's name (GameItemShape.cpp
// reads keys for GameItem). The factory's table (ItemFactory.cpp) gives the item types.
//   ta2_keyscan OUTPUT.cpp SOURCE...

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string Stem(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    return name.substr(0, name.find('.'));
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp SOURCE...\n", argv[0]);
        return 2;
    }
    std::map<std::string, std::string> bases;  // class -> base ("" for a root)
    std::map<std::string, std::set<std::string>> keys;
    std::vector<std::string> factory;  // rows of the generated factory table
    const std::regex classDecl(R"re(\bclass\s+(\w+)\s*(?:final\s*)?(?::\s*public\s+(\w+))?\s*\{)re");
    const std::regex callKey(R"re(\(\s*props\s*,\s*"([^"]+)\")re");
    const std::regex indexKey(R"re(\bprops\s*(?:\[|\.find\(|\.count\()\s*"([^"]+)\")re");
    // Keys read as numbers and as booleans, whichever class reads them.
    const std::regex numberKey(R"re(\b(?:Int|Float|FloatOr)\(\s*props\s*,\s*"([^"]+)\")re");
    const std::regex booleanKey(R"re(\b(?:IsTrue|IsFalse)\(\s*props\s*,\s*"([^"]+)\")re");
    std::set<std::string> numbers, booleans;
    const std::regex factoryRow(R"re(\b(TypeIs|TypeContains|NameContains)<(\w+)>\("([^"]+)"\))re");

    std::vector<std::string> sources(argv + 2, argv + argc);
    for (const std::string& path : sources) {
        if (path.size() < 2 || path.compare(path.size() - 2, 2, ".h") != 0) continue;
        const std::string text = Read(path);
        for (std::sregex_iterator m(text.begin(), text.end(), classDecl), end; m != end; ++m)
            bases[(*m)[1]] = (*m)[2];
    }
    for (const std::string& path : sources) {
        const std::string stem = Stem(path);
        std::string owner;
        for (const auto& c : bases)
            if (stem.compare(0, c.first.size(), c.first) == 0 && c.first.size() > owner.size())
                owner = c.first;
        if (owner.empty()) owner = stem;
        const std::string text = Read(path);
        for (const std::regex* pattern : {&callKey, &indexKey})
            for (std::sregex_iterator m(text.begin(), text.end(), *pattern), end; m != end; ++m)
                keys[owner].insert((*m)[1]);
        for (std::sregex_iterator m(text.begin(), text.end(), numberKey), end; m != end; ++m)
            numbers.insert((*m)[1]);
        for (std::sregex_iterator m(text.begin(), text.end(), booleanKey), end; m != end; ++m)
            booleans.insert((*m)[1]);
        if (stem == "ItemFactory")
            for (std::sregex_iterator m(text.begin(), text.end(), factoryRow), end; m != end; ++m)
                factory.push_back("{" + Quote((*m)[1]) + ", " + Quote((*m)[2]) + ", " + Quote((*m)[3]) + "}");
    }

    std::ostringstream out;
    out << "// Written by ta2_keyscan from the game's sources during the build. Do not edit.\n"
           "#include \"KeyTable.h\"\n\nnamespace levellint {\n\n"
           "const std::vector<ClassKeys>& ScannedClasses() {\n    static const std::vector<ClassKeys> table "
           "= {\n";
    std::set<std::string> names;
    for (const auto& b : bases) names.insert(b.first);
    for (const auto& k : keys) names.insert(k.first);
    for (const std::string& name : names) {
        out << "        {" << Quote(name) << ", " << Quote(bases.count(name) ? bases[name] : "") << ", {";
        bool first = true;
        for (const std::string& key : keys[name]) {
            out << (first ? "" : ", ") << Quote(key);
            first = false;
        }
        out << "}},\n";
    }
    out << "    };\n    return table;\n}\n\nconst std::vector<FactoryRule>& ScannedFactory() {\n"
           "    static const std::vector<FactoryRule> table = {\n";
    for (const std::string& row : factory) out << "        " << row << ",\n";
    out << "    };\n    return table;\n}\n\n";
    auto writeSet = [&out](const char* function, const std::set<std::string>& set) {
        out << "const std::set<std::string>& " << function
            << "() {\n    static const std::set<std::string> keys = {";
        bool first = true;
        for (const std::string& key : set) {
            out << (first ? "" : ", ") << Quote(key);
            first = false;
        }
        out << "};\n    return keys;\n}\n\n";
    };
    writeSet("ScannedNumberKeys", numbers);
    writeSet("ScannedBooleanKeys", booleans);
    out << "}  // namespace levellint\n";

    const std::string output = argv[1];
    if (Read(output) == out.str()) return 0;  // unchanged: nothing to rebuild
    std::ofstream file(output, std::ios::binary | std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
