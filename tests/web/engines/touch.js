// The DevTools touch call the tests speak (Input.dispatchTouchEvent: the list of fingers down after the
// event) turned into single fingers put down, moved and lifted, for engines that only have those.
'use strict';

// fingers: {down(id, x, y), move(id, x, y), up(id)}, each returning a promise.
function touchSession(fingers) {
  const active = new Map();  // id -> last point
  return {
    async send(method, params = {}) {
      if (method !== 'Input.dispatchTouchEvent') throw new Error(`${method} needs the DevTools protocol`);
      const points = new Map((params.touchPoints || []).map(p => [p.id ?? 0, p]));
      for (const id of [...active.keys()]) {
        if (points.has(id)) continue;
        active.delete(id);
        await fingers.up(id);
      }
      for (const [id, p] of points) {
        const last = active.get(id);
        if (!last) await fingers.down(id, p.x, p.y);
        else if (last.x !== p.x || last.y !== p.y) await fingers.move(id, p.x, p.y);
        active.set(id, {x: p.x, y: p.y});
      }
    },
    async detach() {},
  };
}

module.exports = {touchSession};
