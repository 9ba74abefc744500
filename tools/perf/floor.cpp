// The floor of start-up and memory: a bare SDL2 program that opens the window and the sound
// device as the app does (same flags, same mixer set-up), shows one frame of the splash's
// painting (argv[1]), decoded and drawn blended, as any program showing a picture pays for, and
// quits. The app's start-up to its first drawn frame and its peak memory are measured against
// this one's, side by side.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: cannot start video: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* window =
        SDL_CreateWindow("Alphabet", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        std::fprintf(stderr, "floor: cannot draw: %s\n", SDL_GetError());
        return 1;
    }
    // The sound device, as the app opens it; without one the app runs silent, and so does this.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) == 0)
            Mix_AllocateChannels(8);
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Surface* picture = argc > 1 ? IMG_Load(argv[1]) : nullptr;
    SDL_Texture* painting = picture ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
    if (argc > 1 && !painting) {
        std::fprintf(stderr, "floor: cannot show %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    if (painting) {
        SDL_SetTextureBlendMode(painting, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer, painting, nullptr, nullptr);
    }
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(painting);
    SDL_FreeSurface(picture);
    Mix_CloseAudio();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
