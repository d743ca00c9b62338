/*
 * Parses a page's markup with litehtml and answers the library's callbacks, so that text, boxes
 * and pictures become calls on a PixelCanvas. Parsing happens on construction; a caller then lays
 * the page out, takes the image addresses that load_image gathered, hands decoded pictures back
 * through SetImage, lays out again so that their sizes count, and draws. Fonts and pictures stay
 * with the container, which looks them up whenever litehtml measures or draws. WebPage forwards
 * its calls to that container, which keeps litehtml's types out of the header.
 */
#include "platform/views/web/WebPage.h"

#include <litehtml.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "platform/views/web/PageSource.h"
#include "platform/views/web/WebAddress.h"

namespace velmora::platform {
namespace {

// Bounds what one page can make the box fetch.
constexpr std::size_t kMostImages = 32;

Colour ToColour(const litehtml::web_color& c) {
    return {c.red, c.green, c.blue, c.alpha};
}

Rect ToRect(const litehtml::position& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.width),
            static_cast<float>(p.height)};
}

// Undoes the cast made in Draw: the handle litehtml passes through to the drawing callbacks is the
// address of the caller's PixelCanvas.
PixelCanvas& CanvasOf(litehtml::uint_ptr hdc) {
    return *reinterpret_cast<PixelCanvas*>(hdc);
}

// A side takes paint when it has a width and a visible style. Beyond that the style is not looked
// at, so dotted and dashed sides are painted solid.
bool Drawn(const litehtml::border& side) {
    return side.width > 0 && side.style != litehtml::border_style_none &&
           side.style != litehtml::border_style_hidden;
}

// Compares what would be painted, not the declared styles: a solid and a dashed side of equal
// width and colour count as the same.
bool Same(const litehtml::border& a, const litehtml::border& b) {
    const Colour ca = ToColour(a.color);
    const Colour cb = ToColour(b.color);
    return Drawn(a) == Drawn(b) && a.width == b.width && ca.r == cb.r && ca.g == cb.g &&
           ca.b == cb.b && ca.a == cb.a;
}

}  // namespace

// litehtml's view of the box: fonts, measuring, drawing, images. Links, scripts, style
// sheets and frames of other addresses are never followed.
class WebPage::Container final : public litehtml::document_container {
  public:
    // The initialisers run in the order the members are declared, so html_ must stay declared
    // before declaredFonts_, which is read from the stored text and not from the moved-from
    // parameter.
    Container(WebEngine& engine, std::string html, std::string address, std::string imageOrigin)
        : engine_(engine),
          address_(std::move(address)),
          imageOrigin_(std::move(imageOrigin)),
          html_(std::move(html)),
          declaredFonts_(DeclaredFonts(html_)) {
        // Made in the body and not in the initialiser list, because litehtml calls back into this
        // object while it parses, for fonts among other things, and needs the other members ready.
        document_ =
            litehtml::document::createFromUTF8(html_.c_str(), this, &engine_.StyleContext());
        // The shadow is read once, after parsing has applied the styles; a page without a root or
        // a body simply has none.
        if (document_ && document_->root()) {
            if (const auto body = document_->root()->select_one(_t("body"))) {
                shadow_ = ParseShadow(body->get_style_property(_t("text-shadow"), true, nullptr));
            }
        }
    }

    // The document calls delete_font on its container as it goes, so it is let go while the
    // container and its fonts still stand.
    ~Container() { document_.reset(); }

    // The viewport is stored first because litehtml asks for it through get_media_features and
    // get_client_rect during the two calls below. media_changed judges the media queries again
    // before render places the boxes. A view of no width is laid out one pixel wide.
    void LayOut(int width, int height) {
        viewport_.width = width;
        viewport_.height = height;
        if (document_) {
            document_->media_changed();
            document_->render(std::max(width, 1));
        }
    }

    int Height() const { return document_ ? document_->height() : 0; }

    // The height of the body's own placement, as of the last LayOut, where Height is that of the
    // whole document. Zero when there is no body.
    int BodyHeight() const {
        if (!document_ || !document_->root()) {
            return 0;
        }
        const auto body = document_->root()->select_one(_t("body"));
        return body ? body->get_placement().height : 0;
    }

    // Read from the text when first asked: most pages are never asked.
    const std::string& BodyMarkup() const {
        if (!bodyMarkup_) {
            // The qualified name is needed: inside the class, BodyMarkup alone would find this
            // method and not the free function.
            bodyMarkup_ = platform::BodyMarkup(html_);
        }
        return *bodyMarkup_;
    }

    // Empties the list but leaves asked_ as it is, so an address handed out once is not handed out
    // again, even if its fetch failed.
    std::vector<std::string> TakeImageRequests() { return std::exchange(requests_, {}); }

    // The address must be the resolved one that TakeImageRequests gave, since Image looks pictures
    // up by it. A null or empty picture is ignored, and the image then keeps measuring 0 by 0.
    void SetImage(const std::string& address, std::shared_ptr<const VideoFrame> picture) {
        if (picture && picture->width > 0 && picture->height > 0) {
            images_[address] = std::move(picture);
        }
    }

    // Moves the page up by scrollY and clips in canvas coordinates: with scrollY 100, what lies at
    // 130 on the page is drawn at 30.
    void Draw(PixelCanvas& canvas, int scrollY) {
        if (!document_) {
            return;
        }
        litehtml::position clip(0, 0, canvas.Width(), canvas.Height());
        // set_clip and del_clip are given no drawing handle, so they find the canvas here. It is
        // cleared afterwards because the canvas belongs to the caller.
        current_ = &canvas;
        document_->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, -scrollY, &clip);
        current_ = nullptr;
    }

    // litehtml::document_container.
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override {
        // The page's own declared fonts go along with the request, so a family it declares can be
        // matched. Weights from 600 up ask for the bold face, lighter ones for the regular.
        TypeFace* face = engine_.Faces().Face(faceName ? faceName : "", size, weight >= 600,
                                              italic == litehtml::fontStyleItalic, declaredFonts_);
        // Zero stands for no font; text_width and draw_text both check for it, so such text takes
        // no width and is not drawn.
        if (face == nullptr) {
            return 0;
        }
        if (fm != nullptr) {
            fm->ascent = face->Ascent();
            fm->descent = face->Descent();
            fm->height = face->LineHeight();
            fm->x_height = face->XHeight();
            // Spaces are drawn only in decorated text, where a line must run on unbroken between
            // the words.
            fm->draw_spaces = decoration != litehtml::font_decoration_none;
        }
        // The handle is the Font's address. Each Font has its own allocation, so the address holds
        // when the vector grows.
        fonts_.push_back(std::make_unique<Font>(Font{face, decoration}));
        return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
    }

    // Nothing is freed here: fonts_ owns every Font until the container goes.
    void delete_font(litehtml::uint_ptr) override {}

    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
        return font != 0 && text != nullptr ? FontOf(font).face->Width(text) : 0;
    }

    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override {
        if (font == 0 || text == nullptr) {
            return;
        }
        const Font& f = FontOf(font);
        PixelCanvas& canvas = CanvasOf(hdc);
        const Colour colour = ToColour(color);
        // litehtml gives the top of the text box while glyphs are placed by their baseline: a top
        // of 40 and an ascent of 12 put it at 52.
        const int baseline = pos.y + f.face->Ascent();
        // Drawn before the text itself so that the glyphs cover it where the two overlap.
        if (shadow_) {
            canvas.DrawGlyphs(*f.face, text, pos.x + shadow_->dx, baseline + shadow_->dy,
                              shadow_->colour);
        }
        canvas.DrawGlyphs(*f.face, text, pos.x, baseline, colour);
        // A fourteenth of the face's pixel size in whole pixels, and at least one: 16 gives 1, 28
        // gives 2, 42 gives 3.
        const float thickness = std::max(1, f.face->PixelSize() / 14);
        auto line = [&](int y) {
            canvas.FillRect({static_cast<float>(pos.x), static_cast<float>(y),
                             static_cast<float>(pos.width), thickness},
                            colour, 0);
        };
        // The decorations are flags and may be combined, so each is tested by itself.
        if (f.decoration & litehtml::font_decoration_underline) {
            line(baseline + 1);
        }
        if (f.decoration & litehtml::font_decoration_linethrough) {
            // Half the x-height above the baseline runs through the middle of the small letters.
            line(baseline - f.face->XHeight() / 2);
        }
        if (f.decoration & litehtml::font_decoration_overline) {
            line(pos.y);
        }
    }

    // In whole pixels at 96 to the inch, rounded down: 12 points are 16 pixels, 10 points are 13.
    // It agrees with the resolution told in get_media_features.
    int pt_to_px(int pt) const override { return pt * 96 / 72; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return _t("DejaVu Sans"); }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        PixelCanvas& canvas = CanvasOf(hdc);
        const Rect box = ToRect(marker.pos);
        // A marker with an image gets no other shape, so nothing shows in its place until the
        // picture has arrived.
        if (!marker.image.empty()) {
            if (auto picture = Image(marker.image.c_str(), marker.baseurl)) {
                canvas.DrawVideoFrame(box, nullptr, picture);
            }
            return;
        }
        const Colour colour = ToColour(marker.color);
        switch (marker.marker_type) {
            case litehtml::list_style_type_circle:
                // A corner radius of half the width turns the square marker box into a circle,
                // here and for the disc below.
                canvas.StrokeRect(box, colour, 1, box.width / 2);
                break;
            case litehtml::list_style_type_disc:
                canvas.FillRect(box, colour, box.width / 2);
                break;
            case litehtml::list_style_type_square:
                canvas.FillRect(box, colour, 0);
                break;
            default:
                // Numbered markers are text, which litehtml draws itself.
                break;
        }
    }

    // Fetches nothing: it notes the address for TakeImageRequests, provided it resolves and its
    // origin equals the page's image origin.
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override {
        const auto address = Resolve(src, baseurl);
        // The order matters. The count is checked before the insert, so asked_ stops at 32
        // addresses, and the insert comes last because it both records the address and tells
        // whether it was new. A repeated image is therefore asked for once and takes one place.
        if (!address || imageOrigin_.empty() || OriginOf(*address) != imageOrigin_ ||
            asked_.size() >= kMostImages || !asked_.insert(*address).second) {
            return;
        }
        requests_.push_back(*address);
    }

    // An image not yet arrived measures 0 by 0, which is why the page must be laid out again after
    // SetImage.
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override {
        const auto picture = Image(src, baseurl);
        sz.width = picture ? picture->width : 0;
        sz.height = picture ? picture->height : 0;
    }

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        PixelCanvas& canvas = CanvasOf(hdc);
        const Rect clip = ToRect(bg.clip_box);
        // One radius serves the whole rectangle, taken from the top-left corner. The colour goes
        // down first and shows wherever the picture is absent or transparent.
        canvas.FillRect(clip, ToColour(bg.color), static_cast<float>(bg.border_radius.top_left_x));
        if (bg.image.empty()) {
            return;
        }
        const auto picture = Image(bg.image.c_str(), bg.baseurl.c_str());
        if (!picture) {
            return;
        }
        // A size litehtml leaves at zero falls back to the picture's own, separately for width and
        // height.
        const float width = bg.image_size.width > 0 ? bg.image_size.width : picture->width;
        const float height = bg.image_size.height > 0 ? bg.image_size.height : picture->height;
        float x = static_cast<float>(bg.position_x);
        float y = static_cast<float>(bg.position_y);
        const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_x;
        const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                             bg.repeat == litehtml::background_repeat_repeat_y;
        // A tile of less than a pixel would take for ever to draw.
        if ((repeatX && width < 1) || (repeatY && height < 1)) {
            return;
        }
        // Steps back by whole tiles until the first one starts at or before the clip's edge,
        // keeping the pattern in phase: from 10 with a width of 4 and the edge at 0, x becomes 6,
        // 2 and then -2.
        if (repeatX) {
            while (x > clip.x) {
                x -= width;
            }
        }
        if (repeatY) {
            while (y > clip.y) {
                y -= height;
            }
        }
        // Tiles may start before the clip box and run past its end; the clip cuts them to it.
        canvas.PushClip(clip);
        for (float top = y; top < clip.y + clip.height; top += height) {
            for (float left = x; left < clip.x + clip.width; left += width) {
                canvas.DrawVideoFrame({left, top, width, height}, nullptr, picture);
                // Without repetition along an axis its loop ends after one round, so a picture
                // that repeats on neither axis is drawn at most once.
                if (!repeatX) {
                    break;
                }
            }
            if (!repeatY) {
                break;
            }
        }
        canvas.PopClip();
    }

    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& pos, bool) override {
        PixelCanvas& canvas = CanvasOf(hdc);
        const Rect box = ToRect(pos);
        const auto& b = borders;
        // The left side stands for all four: it must be painted itself and match each of the
        // others.
        const bool uniform =
            Drawn(b.left) && Same(b.left, b.top) && Same(b.left, b.right) && Same(b.left, b.bottom);
        // Rounded borders are stroked in one go, which needs one width and one colour. All other
        // borders are drawn below as four straight strips.
        if (uniform && b.radius.top_left_x > 0) {
            canvas.StrokeRect(box, ToColour(b.left.color), static_cast<float>(b.left.width),
                              static_cast<float>(b.radius.top_left_x));
            return;
        }
        if (Drawn(b.top)) {
            canvas.FillRect({box.x, box.y, box.width, static_cast<float>(b.top.width)},
                            ToColour(b.top.color), 0);
        }
        if (Drawn(b.bottom)) {
            canvas.FillRect({box.x, box.y + box.height - b.bottom.width, box.width,
                             static_cast<float>(b.bottom.width)},
                            ToColour(b.bottom.color), 0);
        }
        // The side strips run the full height and come after the top and bottom ones, so at the
        // corners their colour is the one seen.
        if (Drawn(b.left)) {
            canvas.FillRect({box.x, box.y, static_cast<float>(b.left.width), box.height},
                            ToColour(b.left.color), 0);
        }
        if (Drawn(b.right)) {
            canvas.FillRect({box.x + box.width - b.right.width, box.y,
                             static_cast<float>(b.right.width), box.height},
                            ToColour(b.right.color), 0);
        }
    }

    // The page's title, base address, links and cursor have no effect on the view, so these
    // callbacks do nothing.
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}

    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        // toupper and tolower are defined for unsigned char values, while a plain char may be
        // negative for the bytes of a UTF-8 letter; hence the casts both ways.
        auto ascii = [](auto convert) {
            return [convert](char c) {
                return static_cast<char>(convert(static_cast<unsigned char>(c)));
            };
        };
        switch (tt) {
            case litehtml::text_transform_uppercase:
                std::transform(text.begin(), text.end(), text.begin(), ascii(::toupper));
                break;
            case litehtml::text_transform_lowercase:
                std::transform(text.begin(), text.end(), text.begin(), ascii(::tolower));
                break;
            case litehtml::text_transform_capitalize:
                if (!text.empty()) {
                    // Changes the first byte of the text it is given and leaves the rest alone.
                    text[0] = ascii(::toupper)(text[0]);
                }
                break;
            default:
                break;
        }
    }

    void import_css(litehtml::tstring& text, const litehtml::tstring&,
                    litehtml::tstring&) override {
        // An imported style sheet is answered with empty text, so its rules add nothing and no
        // fetch takes place.
        text.clear();
    }

    // Each clip pushed here is popped by del_clip. Both test current_ in the same way, so the two
    // stay paired during a draw and do nothing outside one.
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool validX,
                  bool validY) override {
        if (current_ == nullptr) {
            return;
        }
        Rect clip = ToRect(pos);
        // An axis that is not to be clipped gets a span from minus to plus one million pixels,
        // which leaves the other axis to do the clipping.
        if (!validX) {
            clip.x = -1e6f;
            clip.width = 2e6f;
        }
        if (!validY) {
            clip.y = -1e6f;
            clip.height = 2e6f;
        }
        current_->PushClip(clip);
    }

    void del_clip() override {
        if (current_ != nullptr) {
            current_->PopClip();
        }
    }

    void get_client_rect(litehtml::position& client) const override {
        client = litehtml::position(0, 0, viewport_.width, viewport_.height);
    }

    // Null leaves litehtml to make its own element for the tag.
    std::shared_ptr<litehtml::element> create_element(
        const litehtml::tchar_t*, const litehtml::string_map&,
        const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }

    // Describes a colour screen whose device is as large as the viewport, so width and
    // device-width queries get the same answer.
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = viewport_.width;
        media.height = viewport_.height;
        media.device_width = viewport_.width;
        media.device_height = viewport_.height;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }

    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = _t("en");
        culture.clear();
    }

  private:
    // What a font handle points to. The decoration is kept beside the face because draw_text is
    // handed no more than the handle.
    struct Font {
        TypeFace* face;
        unsigned decoration;
    };
    struct Shadow {
        int dx = 0;
        int dy = 0;
        Colour colour;
    };

    // The body's text-shadow, which litehtml reads but does not draw: "1px 1px black", a
    // blur radius (not drawn) and the colour in any order. It is drawn under all of the
    // page's text; an element's own text-shadow is not looked at.
    std::optional<Shadow> ParseShadow(const litehtml::tchar_t* value) {
        if (value == nullptr) {
            return std::nullopt;
        }
        // Splits at spaces outside parentheses, so that "1px 2px rgb(0, 0, 0)" gives three tokens
        // and the colour stays whole. Spaces in a row leave empty tokens, which are skipped later.
        std::vector<std::string> tokens;
        int depth = 0;
        for (const char* c = value; *c != 0; ++c) {
            if (*c == ' ' && depth == 0) {
                tokens.emplace_back();
                continue;
            }
            depth += *c == '(' ? 1 : *c == ')' ? -1 : 0;
            if (tokens.empty()) {
                tokens.emplace_back();
            }
            tokens.back().push_back(*c);
        }
        Shadow shadow{0, 0, Colour::Black()};
        int lengths = 0;
        for (const std::string& token : tokens) {
            if (token.empty()) {
                continue;
            }
            char* end = nullptr;
            const double number = std::strtod(token.c_str(), &end);
            // A length is a number with nothing or "px" after it. The first is dx and the second
            // dy, both cut to whole pixels (1.5px gives 1); a third is the blur, counted but not
            // kept.
            if (end != token.c_str() && (*end == 0 || std::string_view(end) == "px")) {
                lengths += 1;
                if (lengths == 1) {
                    shadow.dx = static_cast<int>(number);
                } else if (lengths == 2) {
                    shadow.dy = static_cast<int>(number);
                }
            } else if (litehtml::web_color::is_color(token.c_str())) {
                shadow.colour = ToColour(litehtml::web_color::from_string(token.c_str(), this));
            } else {
                // One token that is neither a length nor a colour drops the whole shadow.
                return std::nullopt;
            }
        }
        // Both offsets are required, so "none" gives no shadow, and a fully transparent one is not
        // worth drawing.
        if (lengths < 2 || shadow.colour.IsClear()) {
            return std::nullopt;
        }
        return shadow;
    }

    static const Font& FontOf(litehtml::uint_ptr font) {
        return *reinterpret_cast<const Font*>(font);
    }

    std::optional<std::string> Resolve(const litehtml::tchar_t* src,
                                       const litehtml::tchar_t* baseurl) const {
        if (src == nullptr) {
            return std::nullopt;
        }
        // An address in a style sheet may come with a base of its own; without one the page's
        // address serves. When that is empty too, absolute addresses alone resolve.
        const std::string_view base = baseurl != nullptr && *baseurl != 0
                                          ? std::string_view(baseurl)
                                          : std::string_view(address_);
        return ResolveAddress(base, src);
    }

    // Resolves exactly as load_image does, so both arrive at the same key. Null means unresolved,
    // not arrived or refused.
    std::shared_ptr<const VideoFrame> Image(const litehtml::tchar_t* src,
                                            const litehtml::tchar_t* baseurl) const {
        const auto address = Resolve(src, baseurl);
        if (!address) {
            return nullptr;
        }
        const auto found = images_.find(*address);
        return found == images_.end() ? nullptr : found->second;
    }

    WebEngine& engine_;
    const std::string address_;
    const std::string imageOrigin_;
    const std::string html_;
    const FontFiles::Declared declaredFonts_;
    // Mutable because the const BodyMarkup fills it on first use; the reference it returns lasts
    // as long as the container.
    mutable std::optional<std::string> bodyMarkup_;
    litehtml::size viewport_;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::vector<std::string> requests_;
    // Every address ever noted, kept after requests_ is emptied; it holds both the limit and the
    // once-only rule.
    std::set<std::string> asked_;
    std::map<std::string, std::shared_ptr<const VideoFrame>> images_;
    std::optional<Shadow> shadow_;
    // The canvas of the draw under way, for the clips litehtml asks for.
    PixelCanvas* current_ = nullptr;
    // Declared last so that what its callbacks use is built before it and outlives it.
    litehtml::document::ptr document_;
};

WebPage::WebPage(WebEngine& engine, std::string html, std::string address, std::string imageOrigin)
    : container_(std::make_unique<Container>(engine, std::move(html), std::move(address),
                                             std::move(imageOrigin))) {}

// Defined here, where Container is a complete type, as the unique_ptr needs in order to delete it.
WebPage::~WebPage() = default;

void WebPage::LayOut(int width, int height) {
    container_->LayOut(width, height);
}

int WebPage::Height() const {
    return container_->Height();
}

int WebPage::BodyHeight() const {
    return container_->BodyHeight();
}

const std::string& WebPage::BodyMarkup() const {
    return container_->BodyMarkup();
}

std::vector<std::string> WebPage::TakeImageRequests() {
    return container_->TakeImageRequests();
}

void WebPage::SetImage(const std::string& address, std::shared_ptr<const VideoFrame> picture) {
    container_->SetImage(address, std::move(picture));
}

void WebPage::Draw(PixelCanvas& canvas, int scrollY) {
    container_->Draw(canvas, scrollY);
}

}  // namespace velmora::platform
