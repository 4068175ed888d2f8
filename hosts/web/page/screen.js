// The screen around the game: where the 3:4 picture goes (clear of the safe-area insets and of the page
// buttons), the page buttons fading while a finger is down when they have to sit over the picture, the
// "turn your phone" card on a phone held sideways, and the card after the game has ended.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const buttons = document.getElementById('buttons');
  const turnCard = document.getElementById('turn');
  const endCard = document.getElementById('end');
  const again = document.getElementById('again');
  const safeArea = document.getElementById('safe-area');

  // The page buttons' row (two 40 px buttons, 8 px apart) with 8 px around it: the room it needs below
  // or beside the picture. The picture gives up at most 4 % of its size for that room; on a screen
  // shaped closer to 3:4 (an iPad's 768 x 1024) the buttons sit over the picture's corner instead.
  const BAR = {w: 112, h: 56};
  const MAX_SHRINK = 0.04;

  function fit(w, h) {
    const scale = Math.max(0, Math.min(w / 768, h / 1024));
    return {w: 768 * scale, h: 1024 * scale};
  }

  // The picture's box in CSS pixels for a screen of width x height with these insets, and where the
  // buttons go: 'below' or 'beside' the picture (in the bottom right corner of the safe area), or 'over'.
  function place(width, height, inset) {
    const safe = {x: inset.left, y: inset.top, w: Math.max(1, width - inset.left - inset.right),
                  h: Math.max(1, height - inset.top - inset.bottom)};
    const whole = fit(safe.w, safe.h);
    const below = fit(safe.w, safe.h - BAR.h), beside = fit(safe.w - BAR.w, safe.h);
    const where = below.h >= beside.h ? 'below' : 'beside';
    const size = where === 'below' ? below : beside;
    const centred = p => ({x: safe.x + (safe.w - p.w) / 2, y: safe.y + (safe.h - p.h) / 2, w: p.w, h: p.h});
    if (size.h < (1 - MAX_SHRINK) * whole.h) return {picture: centred(whole), buttons: 'over'};
    // Centred in the safe area, moved only as far as the buttons' room needs.
    const picture = centred(size);
    if (where === 'below') picture.y = Math.min(picture.y, safe.y + safe.h - BAR.h - picture.h);
    else picture.x = Math.min(picture.x, safe.x + safe.w - BAR.w - picture.w);
    return {picture, buttons: where};
  }

  function insets() {
    const style = getComputedStyle(safeArea);
    return {top: parseFloat(style.paddingTop) || 0, right: parseFloat(style.paddingRight) || 0,
            bottom: parseFloat(style.paddingBottom) || 0, left: parseFloat(style.paddingLeft) || 0};
  }

  let running = false;  // the game is there to be told where the picture goes
  function layout() {
    const placed = place(canvas.clientWidth, canvas.clientHeight, insets());
    window.belladoraPicture = placed.picture;
    buttons.classList.toggle('over-picture', placed.buttons === 'over');
    const p = placed.picture;
    if (running) Module._belladora_picture_box(p.x, p.y, p.w, p.h);
  }
  window.addEventListener('resize', layout);
  window.addEventListener('orientationchange', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  // The safe area's box changes with the insets (a turn, a notch, the DevTools' override) and the canvas's
  // with the screen.
  const watch = new ResizeObserver(layout);
  watch.observe(safeArea);
  watch.observe(canvas);

  // A finger on the game fades buttons that sit over the picture, so they never hide what it touches.
  canvas.addEventListener('pointerdown', () => buttons.classList.add('finger-down'));
  for (const type of ['pointerup', 'pointercancel'])
    canvas.addEventListener(type, () => buttons.classList.remove('finger-down'));

  // A phone held sideways: the game waits, as in the background, behind a card asking to turn it back.
  // A tablet or a computer plays in any shape.
  const sideways = matchMedia('(orientation: landscape) and (max-height: 540px) and (pointer: coarse)');
  let ended = false;
  function checkTurn() {
    turnCard.hidden = !sideways.matches || ended;
    if (running && window.belladoraHold) window.belladoraHold('turned', sideways.matches);
  }
  sideways.addEventListener('change', checkTurn);

  // The game calls this once it runs, before its first picture.
  window.belladoraRunning = () => {
    running = true;
    layout();
    checkTurn();
  };

  // The game has ended the application: the sound stops, the card thanks the player, and the browser's
  // back leaves the page (the history entry that made back the game's back key goes).
  window.belladoraEnded = () => {
    ended = true;
    if (window.belladoraHold) window.belladoraHold('ended', true);
    turnCard.hidden = true;
    endCard.hidden = false;
    again.focus();
    if (history.state && history.state.belladora) history.back();
  };
  window.belladoraGameOver = () => ended;

  again.addEventListener('click', () => {
    if (!ended || Module._belladora_restart() !== 0) return;
    ended = false;
    endCard.hidden = true;
    if (window.belladoraArmBack) window.belladoraArmBack();
    if (window.belladoraHold) window.belladoraHold('ended', false);
    checkTurn();
  });

  window.belladoraPlacePicture = place;
  checkTurn();
  layout();
})();
