/*
 * Turns the property lists of a level into findings about mistakes, without running the game. Lint
 * builds a Linter, whose constructor sorts the items into entries by kind and gathers the names
 * that others may refer to; Run then looks for duplicates, checks the entries one by one, and last
 * checks the ropes and the level as a whole. The checks share the entries and name sets, which
 * stay unchanged after construction, and append to one list of findings that Run sorts.
 * ReadLevelXml can supply the items from XML, and Format turns a finding into a line of text.
 */
#include "LevelLint.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>

#include "GameConstants.h"
#include "KeyTable.h"
#include "Outline.h"
#include "ShapeCheck.h"

namespace levellint {

namespace {

using levelpacker::Item;

// An item whose centre lies this far outside the overview area is out of the player's sight.
const float FAR_OUTSIDE = 400.f;
const char* const FINGER = "finger";  // such pictures are loaded as files, not frames

// An item prepared for the checks. `item` points into the vector given to Lint, which must stay
// alive and unchanged while the Linter runs; `className` is filled for elements only and stays
// empty for other kinds.
struct Entry {
    const Item* item = nullptr;
    std::string name, type, file;
    int line = 0;
    std::map<std::string, std::string> props;  // the last value of a key wins, as in the game's map
    EntryKind kind = EntryKind::Element;
    std::string className;
    bool background = false;
};

// Levenshtein distance without regard to case, kept in a single row of the table: `diagonal` saves
// the value of the previous row that the update of row[j] would overwrite. "Widht" against "width"
// gives 2, for the two swapped letters, and the capital costs nothing.
size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            const bool same = std::tolower(a[i - 1]) == std::tolower(b[j - 1]);
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Picks the candidate with the smallest edit distance. The comparison is strict, so the first of
// several equally near ones wins, which in a set is the first in sort order; with no candidates
// the result is empty.
template <typename Range>
std::string Nearest(const std::string& word, const Range& candidates) {
    std::string best;
    size_t bestDistance = std::string::npos;
    for (const std::string& c : candidates) {
        const size_t d = EditDistance(word, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

// A missing key and a key with an empty value both give the empty string; use Has where the
// difference matters.
std::string Get(const Entry& e, const std::string& key) {
    auto it = e.props.find(key);
    return it == e.props.end() ? std::string() : it->second;
}

bool Has(const Entry& e, const std::string& key) {
    return e.props.count(key) != 0;
}

// A whole decimal number (what strtod reads, with nothing left over).
bool ParseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod skips leading blanks and also accepts "inf" and "nan", so callers that need a finite
    // value test for it themselves. `out` is written even when the result is false: "2x" leaves 2
    // in it, which is why callers set their default again after a failure.
    out = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    return end != text.c_str() && *end == '\0';
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    // The test is <= so that a trailing separator yields a last empty part: "1," gives "1" and "".
    // For the same reason an empty text gives one empty part, not an empty list.
    while (from <= text.size()) {
        size_t at = text.find(separator, from);
        if (at == std::string::npos) at = text.size();
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    return parts;
}

bool IsBodyClass(const std::string& className) {
    // Everything the factory makes has a body except the still and animated scenery and the help.
    return className != "VisioElement" && className != "Cloud" && className != "BackGroundWinnower" &&
           className != "Star" && className != "Help";
}

// Keeps references and pointers to the caller's context and items, so it must not outlive them.
class Linter {
public:
    Linter(const std::vector<Item>& items, const LintContext& context) : m_context(context) {
        for (const Item& item : items) {
            Entry e;
            e.item = &item;
            // Later pairs overwrite earlier ones here, while the item's own list still holds the
            // repeats; CheckKeys walks that list, the value checks use this map.
            for (const auto& p : item.properties) e.props[p.first] = p.second;
            e.name = Get(e, "ItemName");
            e.type = Get(e, "ItemType");
            e.file = item.file;
            e.line = item.line;
            // Findings about an amended item point to its last amendment instead of the place
            // where the item was first written.
            if (!item.amendments.empty()) {
                e.file = item.amendments.back().first;
                e.line = item.amendments.back().second;
            }
            e.kind = KindOf(e.type, e.name);
            e.className = e.kind == EntryKind::Element ? ClassFor(e.type, e.name) : std::string();
            e.background = Has(e, "BackgroundVisioElement");
            m_entries.push_back(e);
        }
        // The level configuration, overview and survey entries go into neither set, so a reference
        // to one of them counts as naming nothing.
        for (const Entry& e : m_entries) {
            if (e.kind == EntryKind::Joint)
                m_jointNames.insert(e.name);
            else if (e.kind == EntryKind::Element)
                m_itemNames.insert(e.name);
        }
        // Items that docks and other items make for themselves: "<Kind>Dock_<n>" makes "<Kind>_<n>",
        // "<Kind>Board_<n>" and the cannon "Cannon_<n>".
        const std::regex dock("^(\\w*?)(?:Wheel)?Dock_(.+)$");
        // The lazy first group leaves an optional "Wheel" out of the kind: "FanWheelDock_2" gives
        // kind "Fan" and index "2", hence "Fan_2", "FanBoard_2", "Cannon_2" and the rest. The list
        // is generous: it holds names a dock might make, so that references to them are not
        // reported.
        for (const Entry& e : m_entries) {
            std::smatch m;
            if (e.kind != EntryKind::Element || !std::regex_match(e.name, m, dock)) continue;
            const std::string kind = m[1], index = m[2];
            for (const std::string& made :
                 {kind + "_" + index, kind + "Board_" + index, "Cannon_" + index, "Fan_" + index,
                  "Switch_" + index, "Button_" + index, "MirrorBoard_" + index, "SpringBoard_" + index})
                m_madeNames.insert(made);
        }
    }

    // The name sets must be complete before this runs, because an entry may refer to one that
    // comes later in the level.
    std::vector<Finding> Run() {
        CheckDuplicates();
        for (const Entry& e : m_entries) {
            CheckType(e);
            CheckKeys(e);
            CheckValues(e);
            CheckPicture(e);
            CheckOutline(e);
            CheckReferences(e);
        }
        CheckRopes();
        CheckLevel();
        // A stable sort keeps the order of reporting within errors and within warnings:
        // duplicates, then the entries in turn, then ropes and level.
        std::stable_sort(m_findings.begin(), m_findings.end(),
                         [](const Finding& a, const Finding& b) { return a.error && !b.error; });
        return m_findings;
    }

private:
    void Report(const Entry& e, bool error, const std::string& what) {
        m_findings.push_back(
            {e.file, e.line, e.name.empty() ? std::string("(no name)") : e.name, error, what});
    }

    // Accepts items written in the level as well as those in the set of names made by docks.
    bool NamesItem(const std::string& name) const {
        return m_itemNames.count(name) || m_madeNames.count(name);
    }

    void CheckDuplicates() {
        std::map<std::string, const Entry*> seen;
        for (const Entry& e : m_entries) {
            // The prefix keeps joints apart from the rest, so a joint and an item may share a
            // name. The other kinds share one name space, and entries without a name clash with
            // each other there.
            const std::string key = (e.kind == EntryKind::Joint ? "joint:" : "item:") + e.name;
            auto it = seen.find(key);
            // `seen` is not updated on a clash, so a third use of a name is also reported against
            // the first.
            if (it != seen.end())
                Report(e, true,
                       "the name is already used at " + it->second->file + ":" +
                           std::to_string(it->second->line) + "; the game keeps only the first");
            else
                seen[key] = &e;
        }
    }

    void CheckType(const Entry& e) {
        if (e.kind == EntryKind::LevelConfig || e.kind == EntryKind::Survey) return;
        if (IsKnownType(e.type)) return;
        // A class other than "GameItem" means that a factory rule matched even though the type
        // text is unknown, so the item does not end up as a plain one.
        if (e.kind == EntryKind::Element && e.className != "GameItem") return;  // chosen by its name
        Report(e, true,
               "unknown ItemType \"" + e.type + "\" (nearest known: \"" + Nearest(e.type, KnownTypes()) +
                   "\"); the game makes a plain item of it");
    }

    void CheckKeys(const Entry& e) {
        const std::set<std::string> known = KnownKeys(e.type, e.name);
        // Goes through the raw list rather than the map, so an unknown key written twice is
        // reported twice.
        for (const auto& p : e.item->properties) {
            const std::string& key = p.first;
            if (known.count(key)) continue;
            // Survey coordinates are matched by a part of the key, which lets numbered keys such
            // as "SurveyPointX3" pass without being listed.
            if (e.kind == EntryKind::Survey && (key.find("SurveyPointX") != std::string::npos ||
                                                key.find("SurveyPointY") != std::string::npos))
                continue;
            const std::string what =
                e.kind == EntryKind::Element ? "a " + e.className : std::string("this entry");
            Report(e, false,
                   "unknown key \"" + key + "\" for " + what + " (nearest known key: \"" +
                       Nearest(key, known) + "\"); the game ignores it");
        }
    }

    void CheckValues(const Entry& e) {
        // Only the value that wins for a key is checked; an earlier value that was overwritten
        // gives no finding.
        for (const auto& p : e.props) {
            const std::string& key = p.first;
            const std::string& value = p.second;
            if (key == "ItemVertice") {
                // The first bad piece ends the check, so a broken list gives one finding. A
                // trailing comma counts as a bad piece, because Split returns an empty part for
                // it.
                for (const std::string& piece : Split(value, ',')) {
                    double number = 0.0;
                    // The test for finite values is needed besides the comparison with floor:
                    // infinity equals its own floor and would pass as a whole number, while a NaN
                    // already fails the comparison.
                    if (!ParseNumber(piece, number) || number != std::floor(number) ||
                        !std::isfinite(number)) {
                        Report(e, true, "\"ItemVertice\" holds \"" + piece + "\", not a whole number");
                        break;
                    }
                }
                continue;
            }
            // The tests run from worst to mildest and at most one applies to a value. A fraction
            // matters only for the keys read as whole numbers: a "width" of "12.7" is a warning
            // that says 12, since atoi stops at the point.
            if (IsNumberKey(key)) {
                double number = 0.0;
                if (!ParseNumber(value, number))
                    Report(e, true, "\"" + key + "\" is \"" + value + "\", not a number");
                else if (!std::isfinite(number) || std::fabs(number) > 1e7)
                    Report(e, true,
                           "\"" + key + "\" is \"" + value + "\", not a finite number a level can use");
                else if ((key == "x" || key == "y" || key == "width" || key == "height" ||
                          key == "ItemZOrder") &&
                         number != std::floor(number))
                    Report(e, false,
                           "\"" + key + "\" is \"" + value + "\"; the game reads it as the whole number " +
                               std::to_string(std::atoi(value.c_str())));
            } else if (IsBooleanKey(key) && value != "TRUE" && value != "FALSE") {
                Report(e, false,
                       "\"" + key + "\" is \"" + value + "\"; only \"TRUE\" and \"FALSE\" mean anything");
            }
        }
    }

    void CheckPicture(const Entry& e) {
        // Without a known frame list each picture would look missing, so the check is skipped
        // altogether.
        if (e.kind != EntryKind::Element || !m_context.framesKnown || !Has(e, "ItemResource")) return;
        std::string resource = Get(e, "ItemResource");
        // Both kinds of slash may separate folders; making them equal lets the frame name be cut
        // off at the last one.
        std::replace(resource.begin(), resource.end(), '\\', '/');
        if (resource.empty() || e.name.find(FINGER) != std::string::npos) return;
        // When there is no slash, rfind gives npos and adding 1 wraps it to 0, so the whole text
        // is the frame name.
        const std::string frame = resource.substr(resource.rfind('/') + 1);
        if (m_context.frames.count(frame)) return;
        Report(e, true,
               "picture \"" + resource + "\" is no frame of the sheets world " +
                   std::to_string(m_context.world) + " loads (nearest: \"" +
                   Nearest(frame, m_context.frames) + "\"); the game logs \"pic error\"");
    }

    // Rebuilds the vertices as Box2D shape coordinates and passes them to the shape checks.
    // Background items, circles and classes without a body are left out, as their vertex lists do
    // not become an outline.
    void CheckOutline(const Entry& e) {
        if (e.kind != EntryKind::Element || !Has(e, "ItemVertice") || e.background ||
            !IsBodyClass(e.className))
            return;
        if (Get(e, "ItemShape") == "Circle") return;
        const std::vector<std::string> pieces = Split(Get(e, "ItemVertice"), ',');
        if (pieces.size() % 2)
            Report(e, false, "\"ItemVertice\" has an odd count of numbers; the last is ignored");
        // Integer division drops an unpaired last number: 7 pieces make 3 vertices.
        const int count = int(pieces.size() / 2);
        const float width = float(std::atoi(Get(e, "width").c_str()));
        const float height = float(std::atoi(Get(e, "height").c_str()));
        double wr = 1.0, hr = 1.0;
        // A ratio that cannot be read counts as 1. It has to be set again because ParseNumber may
        // have stored the part it could read.
        if (Has(e, "WidthScaleRatio") && !ParseNumber(Get(e, "WidthScaleRatio"), wr)) wr = 1.0;
        if (Has(e, "HeightScaleRatio") && !ParseNumber(Get(e, "HeightScaleRatio"), hr)) hr = 1.0;
        const float ptm = GameConstants::PTM_RATIO;
        std::vector<b2Vec2> v(count);
        // Moves the origin from the corner of the item to its centre and converts points to
        // metres. With a width of 100 and a ratio of 1, x values 0 and 100 become -50 and 50
        // before the division. The ratios scale the vertices only, not the width and height used
        // for the shift.
        for (int i = 0; i < count; ++i) {
            const float px = float(std::atoi(pieces[2 * i].c_str()) * wr);
            const float py = float(std::atoi(pieces[2 * i + 1].c_str()) * hr);
            v[i].Set((px - width * 0.5f) / ptm, (py - height * 0.5f) / ptm);
        }
        // Up to 8 vertices make a polygon, Box2D's usual limit; from 9 on the outline is a chain
        // loop and has other rules. The branch returns, so the chain checks below never see a
        // short list.
        if (count < 9) {
            const std::string problem = ShapeCheck::PolygonProblem(v.data(), count);
            if (!problem.empty())
                Report(e, true,
                       "outline rejected: " + problem + " (" + std::to_string(count) +
                           " vertices); the game gives the item its box");
            return;
        }
        std::string problem = ShapeCheck::ChainLoopProblem(v.data(), count);
        // The crossing and winding checks run only when the first check found nothing, so one
        // outline gives one error.
        if (problem.empty()) problem = ChainLoopShapeProblem(v);
        if (!problem.empty()) {
            Report(e, true, "chain outline rejected: " + problem);
            return;
        }
        if (Get(e, "ItemBodyType") == "dynamic")
            Report(e, false,
                   std::to_string(count) +
                       " vertices, more than a polygon holds (8), make a hollow chain loop: a dynamic "
                       "body gets no mass from it and passes through other chains");
    }

    void CheckReferences(const Entry& e) {
        if (e.kind == EntryKind::Joint) {
            static const char* const keys[] = {"A",           "B",          "PulleyGroundA", "PulleyGroundB",
                                               "GameItemA",   "GameItemB",  "PulleyWheelA",  "PulleyWheelB",
                                               "PulleyHookA", "PulleyHookB"};
            // Keys that are absent are passed over here, since most are optional; the loop further
            // down reports those the joint type cannot do without.
            for (const char* key : keys) {
                if (!Has(e, key)) continue;
                if (!NamesItem(Get(e, key)))
                    Report(e, true,
                           std::string("\"") + key + "\" names \"" + Get(e, key) +
                               "\", which is not an item of this level; no joint");
            }
            // A pulley is tied by its two ground items and two hanging items, other joints by "A"
            // and "B", so the required keys depend on the type.
            const bool pulley = e.type == "b2PulleyJoint";
            for (const char* key :
                 pulley ? std::vector<const char*>{"PulleyGroundA", "PulleyGroundB", "GameItemA", "GameItemB"}
                        : std::vector<const char*>{"A", "B"})
                if (!Has(e, key)) Report(e, true, std::string("the joint has no \"") + key + "\"; no joint");
            // The test for "A" keeps two missing ends, which both read as empty, from being taken
            // for the same item.
            if (!pulley && Has(e, "A") && Get(e, "A") == Get(e, "B"))
                Report(e, true, "joins an item with itself");
            return;
        }
        if (e.kind != EntryKind::Element) return;
        // An item counts as holding something only when "IsEmpty" is present with a value other
        // than "TRUE". Leaving the key out has the same effect as "TRUE", so a contained name is
        // then reported as ignored.
        if (Has(e, "IsEmpty") && Get(e, "IsEmpty") != "TRUE") {
            if (!Has(e, "ContainedItemName"))
                Report(e, true,
                       "\"IsEmpty\" is not \"TRUE\" but no \"ContainedItemName\" says what it holds");
            else if (!NamesItem(Get(e, "ContainedItemName")))
                Report(e, true,
                       "\"ContainedItemName\" names \"" + Get(e, "ContainedItemName") +
                           "\", which is not an item of this level");
        } else if (Has(e, "ContainedItemName")) {
            Report(e, false, "\"ContainedItemName\" is ignored unless \"IsEmpty\" is there and not \"TRUE\"");
        }
        if (Has(e, "ItemTransportTarget")) {
            const std::string target = Get(e, "ItemTransportTarget");
            // Looks in the items of the level alone, not in the names made by docks, so a mirror
            // aimed at a dock's product is reported. "None" is the accepted way to say there is no
            // target.
            if (target != "None" && !m_itemNames.count(target))
                Report(e, true,
                       "\"ItemTransportTarget\" names \"" + target +
                           "\", which is not an item of this level; the mirror sends nothing");
            else if (target == e.name)
                Report(e, false, "the mirror sends items to itself");
        }
        if (Has(e, "ItemAction") || Has(e, "ItemActionTarget")) {
            static const std::set<std::string> actions = {
                "StaticToDynamic",  "RevertRotation", "RotateWindMill", "RotateFan",
                "TriggerExplosion", "Destroy",        "DestroyJoint"};
            const std::string action = Get(e, "ItemAction");
            // A target without an action arrives here with an empty action, which is not in the
            // set and so is reported too.
            if (!actions.count(action))
                Report(e, true,
                       "unknown \"ItemAction\" \"" + action + "\" (nearest: \"" + Nearest(action, actions) +
                           "\"); the action does nothing");
            if (!Has(e, "ItemActionTarget")) Report(e, true, "an action without \"ItemActionTarget\"");
            // A missing target list gives one empty piece, which the next line skips, so the
            // missing key is reported once. Pieces with "ApplyImpulse" are not names to look up.
            for (const std::string& target : Split(Get(e, "ItemActionTarget"), ',')) {
                if (target.empty() || target.find("ApplyImpulse") != std::string::npos) continue;
                // "DestroyJoint" looks for joints, the other actions for items. Names that begin
                // with "Rope_" or contain "Joint" pass without a lookup, so a misspelt name of
                // that form is not reported.
                const bool joint = action == "DestroyJoint";
                const bool found = joint ? m_jointNames.count(target) || target.find("Rope_") == 0 ||
                                               target.find("Joint") != std::string::npos
                                         : NamesItem(target);
                if (!found)
                    Report(e, true,
                           "\"ItemActionTarget\" names \"" + target + "\", which is not " +
                               (joint ? "a joint" : "an item") + " of this level");
            }
        }
    }

    // Works out the rope chains from the segments that joints hold: the ends are sorted by number
    // and taken in pairs, and each pair must have its segments in between without a gap.
    void CheckRopes() {
        const std::regex segment("^Rope_([0-9]+)$");
        std::map<int, const Entry*> segments;
        for (const Entry& e : m_entries) {
            std::smatch m;
            if (e.kind == EntryKind::Element && std::regex_match(e.name, m, segment))
                segments[std::stoi(m[1])] = &e;
        }
        std::vector<std::string> ends;  // every rope segment a joint holds, once per joint
        for (const Entry& e : m_entries) {
            if (e.kind != EntryKind::Joint) continue;
            for (const char* key : {"A", "B", "GameItemA", "GameItemB"})
                if (Get(e, key).find("Rope_") != std::string::npos) ends.push_back(Get(e, key));
        }
        // Comparing lengths first gives numeric order for names with the same prefix: Rope_9 comes
        // before Rope_10, which plain text order would reverse.
        std::sort(ends.begin(), ends.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        std::set<int> covered;
        if (ends.size() % 2 && !segments.empty())
            Report(*segments.begin()->second, true,
                   std::to_string(ends.size()) +
                       " rope segment ends are held by joints; a chain needs both its ends held, once each");
        // Ends 1, 5, 8 and 12 give the chains 1 to 5 and 8 to 12. With an odd count the last end
        // has no partner and is left out, after the error above.
        for (size_t i = 0; i + 1 < ends.size(); i += 2) {
            const int a = std::atoi(ends[i].substr(ends[i].find('_') + 1).c_str());
            const int b = std::atoi(ends[i + 1].substr(ends[i + 1].find('_') + 1).c_str());
            for (int k = a; k <= b; ++k) {
                covered.insert(k);
                if (!segments.count(k)) {
                    // The missing segment has no line of its own, so the finding goes to the
                    // chain's first segment, or to the lowest segment of the level when that one
                    // is missing too. With no segments at all nothing is reported.
                    const Entry* head = segments.count(a)  ? segments[a]
                                        : segments.empty() ? nullptr
                                                           : segments.begin()->second;
                    if (head)
                        Report(*head, true,
                               "the rope chain Rope_" + std::to_string(a) + " .. Rope_" + std::to_string(b) +
                                   " lacks Rope_" + std::to_string(k));
                }
            }
        }
        // Must follow the pairing loop, which fills `covered`. A segment between two chains, such
        // as Rope_6 in the example of 1 to 5 and 8 to 12, ends up here.
        for (const auto& s : segments)
            if (!covered.count(s.first))
                Report(*s.second, true,
                       "the rope segment belongs to no chain: no joint holds the ends of a chain "
                       "that reaches it");
        std::vector<const Entry*> nodes;
        for (const Entry& e : m_entries)
            if (e.kind == EntryKind::Element && e.name.find("RopeNode_") != std::string::npos)
                nodes.push_back(&e);
        if (nodes.size() % 2)
            Report(*nodes.back(), true,
                   "an odd count of rope nodes (" + std::to_string(nodes.size()) +
                       "): node ropes tie them in pairs, so one has no partner");
    }

    void CheckLevel() {
        const Entry* config = nullptr;
        const Entry* overview = nullptr;
        bool dock = false, apple = false;
        for (const Entry& e : m_entries) {
            // The first entry of each kind is used; CheckDuplicates reports later ones that repeat
            // its name.
            if (e.kind == EntryKind::LevelConfig && !config) config = &e;
            if (e.kind == EntryKind::Overview && !overview) overview = &e;
            if (e.kind == EntryKind::Element && e.type.find("CannonDock") != std::string::npos) dock = true;
            if (e.kind == EntryKind::Element && e.className == "Apple") apple = true;
        }
        // Carries the findings about things the level lacks, which have no entry to point to. Its
        // `item` stays null, which is fine for Report, since that reads only the file, line and
        // name.
        Entry level;
        level.file = m_entries.empty() ? std::string() : m_entries.front().file;
        level.line = 1;
        level.name = "LevelConfig";
        if (!config) {
            Report(level, true, "the level has no \"LevelConfig\"; no three-star shot count");
        } else {
            double shots = 0.0;
            if (!Has(*config, "3StarRagdolls"))
                Report(*config, true, "no \"3StarRagdolls\": the game shows an assertion and guesses");
            else if (ParseNumber(Get(*config, "3StarRagdolls"), shots) && shots < 1.0)
                Report(*config, true, "\"3StarRagdolls\" must be at least 1");
        }
        level.name = "(level)";
        if (!dock) Report(level, true, "no cannon dock: nothing can be fired");
        if (!apple) Report(level, true, "no apple: the level can never be passed");
        // The remaining check measures distances from the overview area, so it ends here when
        // there is none.
        if (!overview) {
            Report(level, false, "no \"OverviewBackground\": zoom is not limited");
            return;
        }
        const double cx = std::atof(Get(*overview, "x").c_str()), cy = std::atof(Get(*overview, "y").c_str());
        const double hw = std::atoi(Get(*overview, "width").c_str()) / 2.0;
        const double hh = std::atoi(Get(*overview, "height").c_str()) / 2.0;
        for (const Entry& e : m_entries) {
            if (e.kind != EntryKind::Element || e.background) continue;
            // A coordinate that is missing or not a number counts as 0.
            double x = 0.0, y = 0.0;
            if (!ParseNumber(Get(e, "x"), x)) x = 0.0;
            if (!ParseNumber(Get(e, "y"), y)) y = 0.0;
            // Measures how far the centre lies beyond the edge on each axis, with 0 for inside.
            // For an area centred on x 500 and 1000 wide, an item at x 1450 is 950 - 500 = 450
            // outside, more than the 400 allowed.
            const double dx = std::max(0.0, std::fabs(x - cx) - hw),
                         dy = std::max(0.0, std::fabs(y - cy) - hh);
            // The larger of the two axes decides, not the diagonal distance.
            const double outside = std::max(dx, dy);
            if (outside > FAR_OUTSIDE)
                Report(e, false,
                       "lies " + std::to_string(int(outside)) +
                           " points outside the overview area: the player cannot see it");
        }
    }

    const LintContext& m_context;
    // Filled in the constructor and not changed afterwards: the checks keep pointers to its
    // elements, which growth of the vector would invalidate.
    std::vector<Entry> m_entries;
    std::set<std::string> m_itemNames, m_jointNames, m_madeNames;
    std::vector<Finding> m_findings;
};

}  // namespace

std::vector<Finding> Lint(const std::vector<Item>& items, const LintContext& context) {
    return Linter(items, context).Run();
}

std::string Format(const Finding& f) {
    return (f.file.empty() ? std::string("(level)") : f.file) + ":" + std::to_string(f.line) + ": " + f.item +
           ": " + (f.error ? "error: " : "warning: ") + f.what;
}

int WorldOfFile(const std::string& path) {
    // Cuts off the folders at the last '/'; a path without one is used whole. "levels/3-12.level"
    // gives 3, and "3-12.level.bak" gives 0 because the pattern must match the complete name.
    const std::string name = path.substr(path.rfind('/') + 1);
    std::smatch m;
    if (!std::regex_match(name, m, std::regex("^([0-9]+)-[0-9]+\\.(level|xml|data)$"))) return 0;
    return std::stoi(m[1]);
}

bool ReadLevelXml(const std::string& xml, const std::string& file, std::vector<Item>& items,
                  std::string& error) {
    // Cleared before parsing, so a failed read leaves no items from an earlier call.
    items.clear();
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        error = file + ": not a level document (" + std::string(document.ErrorStr()) + ")";
        return false;
    }
    const tinyxml2::XMLElement* scene = document.FirstChildElement("GameScene");
    const tinyxml2::XMLElement* list = scene ? scene->FirstChildElement("gameItems") : nullptr;
    if (list == nullptr) {
        error = file + ": no GameScene/gameItems";
        return false;
    }
    for (const tinyxml2::XMLElement* g = list->FirstChildElement("GameItem"); g;
         g = g->NextSiblingElement("GameItem")) {
        Item item;
        item.file = file;
        item.line = g->GetLineNum();
        const tinyxml2::XMLElement* props = g->FirstChildElement("gameItemPropertys");
        // Only the first property is looked up by its element name; the loop then steps through
        // the siblings whatever they are called.
        for (const tinyxml2::XMLElement* p = props ? props->FirstChildElement("GameItemProperty") : nullptr;
             p; p = p->NextSiblingElement()) {
            const tinyxml2::XMLElement* key = p->FirstChildElement("property");
            const tinyxml2::XMLElement* value = p->FirstChildElement("value");
            // A property without key text is dropped, but one without a value is kept with an
            // empty value, so that Has still finds the key.
            if (!key || !key->GetText()) continue;
            item.properties.emplace_back(key->GetText(), value && value->GetText() ? value->GetText() : "");
        }
        // The name first, as the source parser keeps it.
        auto name =
            std::find_if(item.properties.begin(), item.properties.end(),
                         [](const std::pair<std::string, std::string>& p) { return p.first == "ItemName"; });
        // Rotating moves the name to the front and keeps the order of the others: x, y, ItemName,
        // z becomes ItemName, x, y, z.
        if (name != item.properties.end()) std::rotate(item.properties.begin(), name, name + 1);
        items.push_back(item);
    }
    return true;
}

}  // namespace levellint
