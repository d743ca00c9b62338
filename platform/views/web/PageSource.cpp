/*
 * Reads two things out of a page's HTML text: the source markup inside its body, and the fonts its
 * style elements declare. The body comes from a Gumbo parse used for positions only; the result is
 * cut from the caller's text, so it keeps the source's own spelling. The fonts come from plain
 * text searches instead: one pass gathers the style text, a second reads the @font-face rules in
 * it. Neither path keeps state between calls.
 */
#include "platform/views/web/PageSource.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>

#include "platform/views/CssNames.h"

namespace velmora::platform {
namespace {

// Where a node begins in the source; the parser's start positions are exact, its ends of
// text are not (a text may run on over the tags that follow it).
std::size_t Begin(const GumboNode& node) {
    // The node's data is a union, so the type decides which member may be read: v.element for
    // elements and templates, v.text for the rest.
    return node.type == GUMBO_NODE_ELEMENT || node.type == GUMBO_NODE_TEMPLATE
               ? node.v.element.start_pos.offset
               : node.v.text.start_pos.offset;
}

// Looks at direct children only and gives the first match, or null when there is none or the
// parent is not an element.
const GumboNode* Child(const GumboNode& parent, GumboTag tag) {
    if (parent.type != GUMBO_NODE_ELEMENT) {
        return nullptr;
    }
    const GumboVector& children = parent.v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == tag) {
            return child;
        }
    }
    return nullptr;
}

// The text of every style element, found as the parser finds it: each ends at the
// first "</style" after its start tag.
std::string StyleText(std::string_view html) {
    // Offsets found in the lower-case copy are used to cut the original, which works only while
    // both have the same length.
    const std::string lower = AsciiLower(html);
    std::string css;
    for (auto at = lower.find("<style"); at != std::string::npos;
         at = lower.find("<style", at + 1)) {
        // The tag name must end here, so "<styles>" is passed over. Text that stops right after
        // "<style" counts as ended, and the search for ">" below then ends the loop.
        const auto next = at + 6 < lower.size() ? lower[at + 6] : '>';
        if (std::string_view(" \t\r\n\f/>").find(next) == std::string_view::npos) {
            continue;
        }
        const auto open = lower.find('>', at);
        if (open == std::string::npos) {
            break;
        }
        const auto close = lower.find("</style", open);
        // In "<style>a</style>" open is 6 and close is 8, so one character from 7 is taken.
        // Without an end tag the count is npos and the rest of the text is taken.
        css.append(html.substr(open + 1, close == std::string::npos ? close : close - open - 1));
        css.push_back('\n');
        if (close == std::string::npos) {
            break;
        }
        at = close;
    }
    return css;
}

// The font-family and the first url() naming a plain file in each @font-face rule.
void ReadFontFaces(std::string_view css, FontFiles::Declared& declared) {
    const std::string lower = AsciiLower(css);
    for (auto at = lower.find("@font-face"); at != std::string::npos;
         at = lower.find("@font-face", at + 1)) {
        const auto open = lower.find('{', at);
        const auto close = lower.find('}', open);
        if (open == std::string::npos || close == std::string::npos) {
            return;
        }
        // The same span of both copies: the lower-case one is searched and supplies the family,
        // the original supplies the file name with its case kept.
        const std::string_view rule = css.substr(open + 1, close - open - 1);
        const std::string_view lowerRule =
            std::string_view(lower).substr(open + 1, close - open - 1);
        const auto familyAt = lowerRule.find("font-family");
        if (familyAt == std::string_view::npos) {
            continue;
        }
        const auto valueAt = lowerRule.find(':', familyAt);
        const auto valueEnd = lowerRule.find(';', valueAt);
        if (valueAt == std::string_view::npos) {
            continue;
        }
        // Without a ";" the count is too large and substr stops at the end of the rule.
        const std::string family(
            UnquotedName(lowerRule.substr(valueAt + 1, valueEnd - valueAt - 1)));
        for (auto url = lowerRule.find("url("); url != std::string_view::npos;
             url = lowerRule.find("url(", url + 4)) {
            const auto end = rule.find(')', url);
            if (end == std::string_view::npos) {
                break;
            }
            const std::string_view file = UnquotedName(rule.substr(url + 4, end - url - 4));
            // A path or an address with a scheme fails this test and the next url() is tried:
            // url(a/b.woff), url(b.ttf) gives b.ttf.
            if (!family.empty() && !file.empty() &&
                file.find_first_of("/\\:") == std::string_view::npos) {
                declared.emplace(family, std::string(file));
                break;
            }
        }
    }
}

}  // namespace

std::string BodyMarkup(std::string_view html) {
    std::string markup;
    GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
    if (output == nullptr) {
        return markup;
    }
    const GumboElement& root = output->root->v.element;
    if (const GumboNode* body = Child(*output->root, GUMBO_TAG_BODY)) {
        // From the body's start tag, or its first child, to its end tag, or the page's.
        const GumboElement& element = body->v.element;
        // Begins at the end of the text, so a body with neither a tag nor a child yields nothing.
        // For "<body>Hi</body>" begin becomes 0 + 6 and end 8, which cuts out "Hi".
        std::size_t begin = html.size();
        if (element.original_tag.length > 0) {
            begin = element.start_pos.offset + element.original_tag.length;
        } else if (element.children.length > 0) {
            begin = Begin(*static_cast<const GumboNode*>(element.children.data[0]));
        }
        std::size_t end = html.size();
        if (element.original_end_tag.length > 0) {
            end = element.end_pos.offset;
        } else if (root.original_end_tag.length > 0) {
            end = root.end_pos.offset;
        }
        // Requiring begin < end also keeps the unsigned subtraction from wrapping round.
        if (element.children.length > 0 && begin < end && end <= html.size()) {
            markup = std::string(html.substr(begin, end - begin));
        }
    }
    gumbo_destroy_output(&kGumboDefaultOptions, output);
    return markup;
}

FontFiles::Declared DeclaredFonts(std::string_view html) {
    FontFiles::Declared declared;
    ReadFontFaces(StyleText(html), declared);
    return declared;
}

}  // namespace velmora::platform
