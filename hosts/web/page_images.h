// The home screen's pictures as the page decoded them: the browser's own decoder in a worker
// (hosts/web/page/loader.js), so that the first frame's largest pieces of work, decoding its PNG files,
// leave the main thread. What the page has not decoded, the game decodes itself as before.
#pragma once

struct SDL_Surface;

namespace webhost {

// Hands the page's decoded pictures to the SDL backend's image loading.
void usePageImages();

}  // namespace webhost
