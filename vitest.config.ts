import { defineConfig } from 'vitest/config';

// The files whose pages draw the live shop in software for minutes: each keeps
// several cores busy, so side by side with the rest of the suite they starve
// one another into timeouts. They run after the others, a few at a time.
const drawingPages = [
  'tests/web/features/shop-page.test.ts',
  'tests/web/features/jobs-page.test.ts',
  'tests/web/features/mini-page.test.ts',
  'tests/web/features/profile-page.test.ts',
  'tests/web/floor/shop-page.test.ts',
  'tests/web/floor/season-shop-page.test.ts',
  'tests/web/scene/scene-page.test.ts',
  'tests/web/scene/scene-calls.test.ts',
  'tests/web/boards/decorations-page.test.ts',
  'tests/web/models/grid.test.ts',
];

export default defineConfig({
  test: {
    environment: 'node',
    globalSetup: ['tests/web/support/built-page.ts', 'tests/web/models/support/model-run.ts'],
    testTimeout: 20000,
    projects: [
      { extends: true, test: { name: 'page', include: ['tests/web/**/*.test.ts'], exclude: drawingPages, sequence: { groupOrder: 0 } } },
      { extends: true, test: { name: 'drawing', include: drawingPages, maxWorkers: 3, sequence: { groupOrder: 1 } } },
    ],
  },
});
